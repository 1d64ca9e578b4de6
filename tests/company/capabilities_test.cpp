// The plan's capabilities: reading the profile reply, grouping by module, the
// business type label and the notifier's once-only load.
#include "company_fixture.h"
#include "features/capabilities/data/datasources/capability_remote_datasource.h"
#include "features/capabilities/data/repositories/capability_repository_impl.h"
#include "features/capabilities/presentation/notifiers/capability_profile_notifier.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using sandbox::SandboxCompany;
using sandbox::SandboxTaxpayers;
using testing::CompanyFixture;
using testing::awaitTask;

// The code fills the first two fields, because the grouping tests look only at code, module and
// grant.
TenantCapability granted(const QString& code, const QString& module, bool isGranted = true) {
  return TenantCapability{code, code, module, QString(), isGranted};
}

TEST(CapabilityGrouping, GroupsGrantedCapabilitiesInTheOrderTheirModuleFirstOccurs) {
  // Two details decide the result. Modules are compared with case, so "billing" and "BILLING" stay
  // apart, as do "SALES" and "sales". And "f" is not granted, so it does not reserve a place for
  // HR: the group appears with "h", after "sales".
  const QList<TenantCapability> profile{
      granted("a", "INVENTORY"), granted("b", "SALES"),   granted("c", "billing"),
      granted("d", "INVENTORY"), granted("e", "BILLING"), granted("f", "HR", false),
      granted("g", "sales"),     granted("h", "HR"),
  };
  const QList<CapabilityModuleGroup> groups = groupCapabilitiesByModule(profile);
  QStringList shape;
  for (const CapabilityModuleGroup& group : groups) {
    QStringList codes;
    for (const TenantCapability& capability : group.capabilities) codes << capability.code;
    shape << group.module + ':' + codes.join(',');
  }
  EXPECT_EQ(shape, (QStringList{"INVENTORY:a,d", "SALES:b", "billing:c", "BILLING:e", "sales:g", "HR:h"}));
  // A module with nothing granted gives no group, not an empty one.
  EXPECT_TRUE(groupCapabilitiesByModule({granted("x", "SALES", false)}).isEmpty());
}

TEST(CapabilityGrouping, BusinessTypeLabels) {
  // Underscores separate words and empty pieces are dropped, so "_FOOD__TRUCK_" gives two words. A
  // blank code gives an empty label, and "é" has to survive the change of case.
  const std::pair<const char*, const char*> cases[] = {
      {"RETAIL_STORE", "Retail Store"}, {"_FOOD__TRUCK_", "Food Truck"}, {"RETAIL", "Retail"},
      {"  ", ""},                       {"café_bar", "Café Bar"},
  };
  for (const auto& [code, label] : cases) EXPECT_EQ(businessTypeLabel(QString::fromUtf8(code)), QString::fromUtf8(label));
}

class CapabilitiesTest : public CompanyFixture {
 protected:
  // The base runs first because the datasource is built on the client it sets up.
  void SetUp() override {
    CompanyFixture::SetUp();
    remote = std::make_shared<CapabilityRemoteDatasourceImpl>(api->client());
    useCase = std::make_shared<GetMyCapabilityProfileUseCase>(std::make_shared<CapabilityRepositoryImpl>(remote));
  }
  // The notifier asks for the tenant through a function. The lambda keeps its own copy of the id,
  // so it stays valid after this call returns.
  std::unique_ptr<CapabilityProfileNotifier> notifierFor(const QString& tenantId) {
    return std::make_unique<CapabilityProfileNotifier>(useCase, [tenantId] { return tenantId; });
  }
  // Replaces one reply only; the request after it gets the sandbox's ordinary profile.
  void replyWith(const QJsonObject& body) {
    company->replyOnce(QStringLiteral("GET /platform/capabilities/me"), sandbox::SandboxResponse::json(body));
  }
  std::shared_ptr<CapabilityRemoteDatasource> remote;
  std::shared_ptr<GetMyCapabilityProfileUseCase> useCase;
};

TEST_F(CapabilitiesTest, ReadsTheProfileOnceWithoutMeta) {
  auto notifier = notifierFor(SandboxTaxpayers::kDemoTenantId);
  awaitTask(notifier->load());
  const auto& state = notifier->state();
  ASSERT_TRUE(state.profile.has_value()) << state.errorMessage.value_or("").toStdString();
  EXPECT_EQ(state.profile->businessTypeCode, "RETAIL_STORE");
  EXPECT_EQ(state.profile->capabilities.size(), 6);
  // Capabilities that are not granted stay in the profile with their flag off; dropping them is
  // left to the grouping.
  EXPECT_FALSE(state.profile->capabilities[1].granted);
  EXPECT_TRUE(state.hasCapabilities());
  awaitTask(notifier->load());
  // The second load finds a profile already in place and sends nothing.
  EXPECT_EQ(sandbox->hits("GET /platform/capabilities/me"), 1);
}

TEST_F(CapabilitiesTest, FailuresLeaveNoProfileAndTheNextLoadTriesAgain) {
  struct Case {
    QJsonObject body;
    QString message;
  };
  // In turn: a refusal without text gets the fixed message, a refusal with text is shown trimmed,
  // a success without data is still an error, and a list where an object belongs is reported as a
  // bad format.
  const Case cases[] = {
      {QJsonObject{{"success", false}}, "No se pudieron obtener las capacidades de tu plan."},
      {QJsonObject{{"success", false}, {"message", "  Plan vencido "}}, "Plan vencido"},
      {QJsonObject{{"success", true}}, "La API no devolvió el perfil de capacidades."},
      {QJsonObject{{"success", true}, {"data", QJsonArray{}}}, "El perfil de capacidades tiene un formato inválido."},
  };
  // One notifier goes through the four cases. If a failure counted as loaded, the next load would
  // send nothing and the previous message would still be there.
  auto notifier = notifierFor(SandboxTaxpayers::kDemoTenantId);
  for (const Case& c : cases) {
    replyWith(c.body);
    awaitTask(notifier->load());
    EXPECT_FALSE(notifier->state().profile.has_value());
    EXPECT_EQ(notifier->state().errorMessage, c.message);
    EXPECT_FALSE(notifier->state().isLoading);
  }
  // Calls the datasource directly, because the notifier's state carries the message but the error
  // code is read from the exception. ADD_FAILURE() is reached only when nothing was thrown.
  try {
    replyWith(QJsonObject{{"success", false}});
    awaitTask(remote->getMyProfile());
    ADD_FAILURE();
  } catch (const ApiException& e) {
    EXPECT_EQ(e.code(), "CAPABILITIES_GET_ERROR");
  }
  // A capability without its required name fails the read with a readable message.
  replyWith(QJsonObject{{"success", true},
                        {"data", QJsonObject{{"capabilities", QJsonArray{QJsonObject{{"code", "X"}, {"module", "M"}}}}}}});
  awaitTask(notifier->load());
  EXPECT_EQ(notifier->state().errorMessage, "TenantCapability: el campo \"name\" debe ser un texto.");
  // No reply is queued now, so the ordinary profile arrives, and its success has to clear the last
  // error.
  awaitTask(notifier->load());
  EXPECT_TRUE(notifier->state().profile.has_value());
  EXPECT_FALSE(notifier->state().errorMessage.has_value());
}

// An id made of blanks counts as no tenant. The load stops with a message before a request is
// sent.
TEST_F(CapabilitiesTest, WithoutATenantNothingIsRequested) {
  auto notifier = notifierFor(QStringLiteral("  "));
  awaitTask(notifier->load());
  EXPECT_EQ(notifier->state().errorMessage, "No hay una sesión de tenant activa.");
  EXPECT_EQ(sandbox->hits("GET /platform/capabilities/me"), 0);
}

}  // namespace
}  // namespace tallora
