/*
 * Pins down how a company record in JSON becomes a Taxpayer, with no server involved. One valid
 * record is the base for every test: it is read whole, then broken one key at a time, then copied
 * with changes.
 */
#include "core/errors/app_errors.h"
#include "features/taxpayer/data/models/taxpayer_model.h"
#include "support/json_edits.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tallora {
namespace {

QJsonObject demoTaxpayerJson() {
  return QJsonDocument::fromJson(R"({
    "id": "t-1", "ruc": "1790012345001", "email": "caja@demo.ec", "environment": "TEST",
    "typeInssue": "NORMAL", "socialReason": "Demo S.A.", "tradeName": "", "matrixAddress": "Quito",
    "specialTaxpayer": "NO", "mandatoryAccounting": "SI", "retentionAgent": "NO", "taxpayerType": true,
    "regime": "GENERAL", "signaturePass": "secreto", "hasSignature": false, "remainingDocs": 120,
    "documentLimit": 150.9, "planCode": 7, "configurate": true, "hasLogo": false, "logoUrl": null
  })").object();
}

TEST(TaxpayerModelTest, ReadsEveryFieldWithItsLenientKeys) {
  const Taxpayer t = TaxpayerModel::fromJson(demoTaxpayerJson()).toEntity();
  EXPECT_EQ(t.ruc, "1790012345001");
  EXPECT_TRUE(t.taxpayerType);
  EXPECT_EQ(t.remainingDocs, "120");
  // The record holds 150.9: the fraction is cut off, since rounding would give 151.
  EXPECT_EQ(t.documentLimit, 150);
  EXPECT_EQ(t.planCode, "7");
  // The record has no unlimitedDocuments key, so absence reads as false; a present value of the
  // wrong type still throws, as the next test shows.
  EXPECT_FALSE(t.unlimitedDocuments);
  EXPECT_EQ(t.logoUrl, std::nullopt);
  EXPECT_TRUE(t.configurate);
}

TEST(TaxpayerModelTest, RequiredKeysMustHaveTheirType) {
  // Each entry spoils one key of an otherwise valid record, so a throw can only come from that
  // key. The lowest 64-bit integer is about -9.22e18, which puts -9.3e18 just past it.
  const std::pair<const char*, QJsonValue> broken[] = {
      {"hasLogo", QJsonValue::Undefined},  {"hasLogo", QJsonValue::Null},     {"taxpayerType", "true"},
      {"ruc", 1790012345001.0},            {"typeInssue", QJsonValue::Undefined}, {"signaturePass", 5},
      {"unlimitedDocuments", "no"},        {"documentLimit", "150"},
      {"documentLimit", 1e300},            {"documentLimit", -9.3e18},  // beyond 64 bits
  };
  for (const auto& [key, value] : broken) {
    EXPECT_THROW(TaxpayerModel::fromJson(testing::withKey(demoTaxpayerJson(), key, value)), FormatException) << key;
  }
}

TEST(TaxpayerModelTest, CopyWithChangesOnlyTheLiveFieldsAndHidesThePassword) {
  const Taxpayer t = TaxpayerModel::fromJson(demoTaxpayerJson());
  const Taxpayer next = t.copyWith({.hasLogo = true, .logoUrl = QStringLiteral("/logo.png")});
  EXPECT_TRUE(next.hasLogo);
  EXPECT_EQ(next.logoUrl, "/logo.png");
  EXPECT_EQ(next.environment, t.environment);
  EXPECT_EQ(next.remainingDocs, t.remainingDocs);
  EXPECT_FALSE(next.toString().contains("secreto"));
}

}  // namespace
}  // namespace tallora
