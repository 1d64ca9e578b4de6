/*
 * Checks how the customer, page and taxpayer models turn JSON into entities, without a server or a
 * container. The builders return JSON that the readers accept; a test changes one key with withKey
 * and compares the message of the FormatException, which outcome turns into text. Accepted input
 * goes on through toEntity, where the tests look at what is trimmed, defaulted or kept as
 * received. The last test covers rules of the entities themselves: the final consumer, the
 * identification codes and equality.
 */
#include "core/errors/app_errors.h"
#include "features/customer/data/models/customer_model.h"
#include "features/customer/data/models/sri_taxpayer_lookup_model.h"
#include "support/json_edits.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::withKey;

// The base for single-key changes. The name is padded on purpose, to show that it is kept that
// way, and the two update fields are left out because they are optional.
QJsonObject validCustomer() {
  return QJsonObject{{u"id"_s, u"c-1"_s},
                     {u"name"_s, u"  Ana Mora "_s},
                     {u"typeId"_s, u"05"_s},
                     {u"identification"_s, u"1712345678"_s},
                     {u"address"_s, u"Quito"_s},
                     {u"email"_s, u"ana@correo.ec"_s},
                     {u"phone"_s, u"0987654321"_s},
                     {u"createdAt"_s, u"2026-01-05T09:00:00Z"_s},
                     {u"createdBy"_s, u"demo"_s}};
}

// Describes the second of two pages, counted from 0: 26 customers at 25 a page leave one on page
// 1. The content is empty by default although numberOfElements says 1, and the reader accepts
// that, as it does not compare the two.
QJsonObject validPage(const QJsonArray& content = {}) {
  return QJsonObject{{u"content"_s, content},  {u"number"_s, 1},     {u"size"_s, 25},
                     {u"totalElements"_s, 26}, {u"totalPages"_s, 2}, {u"first"_s, false},
                     {u"last"_s, true},        {u"numberOfElements"_s, 1}};
}

// Holds only the taxpayer, without establishments, representatives or category, so it is also the
// smallest lookup that is accepted. The type is padded and in lower case to exercise its matching.
QJsonObject validLookup() {
  return QJsonObject{
      {u"contribuyente"_s,
       QJsonObject{{u"numeroRuc"_s, u"1790012345001"_s},
                   {u"razonSocial"_s, u"COMERCIAL ANDINA S.A."_s},
                   {u"tipoContribuyente"_s, u" sociedad "_s},
                   {u"estadoContribuyenteRuc"_s, u"ACTIVO"_s},
                   {u"actividadEconomicaPrincipal"_s, u"COMERCIO"_s},
                   {u"regimen"_s, u"GENERAL"_s},
                   {u"obligadoLlevarContabilidad"_s, u"SI"_s},
                   {u"agenteRetencion"_s, u"NO"_s},
                   {u"contribuyenteEspecial"_s, u"NO"_s}}}};
}

// The head office mark is a plain QJsonValue so that a test can pass a boolean as well as the
// texts the register uses.
QJsonObject establishmentJson(const QJsonValue& main, const QString& status, const QString& address = u"Quito"_s) {
  return QJsonObject{{u"tipoEstablecimiento"_s, u"MAT"_s}, {u"direccionCompleta"_s, address},
                     {u"estado"_s, status},              {u"numeroEstablecimiento"_s, u"001"_s},
                     {u"matriz"_s, main}};
}

// Returns "ok" when the reader accepts the input. Only FormatException is turned into text;
// another exception escapes and fails the test, so a wrong error type is not mistaken for a wrong
// message.
template <class Read>
QString outcome(Read read) {
  try {
    read();
    return u"ok"_s;
  } catch (const FormatException& e) {
    return e.message();
  }
}

TEST(CustomerReaders, CustomerKeysAreCheckedInOrderWithTheirSpanishMessages) {
  // Inserting an Undefined value into a QJsonObject removes the key, so this stands for a missing
  // key, as distinct from a null one.
  const QJsonValue absent(QJsonValue::Undefined);
  // For the required texts, a missing key, a null, a blank and a wrong type share one message.
  // Dates have two: a missing or blank createdAt lacks a valid date, while "ayer" is there but
  // cannot be parsed. The optional updatedBy may be missing, yet a number or a boolean in it is
  // still refused.
  const struct {
    QString key;
    QJsonValue value;
    QString message;
  } cases[] = {
      {u"id"_s, absent, u"CustomerModel: el campo \"id\" es obligatorio."_s},
      {u"name"_s, u"   "_s, u"CustomerModel: el campo \"name\" es obligatorio."_s},
      {u"typeId"_s, 5, u"CustomerModel: el campo \"typeId\" es obligatorio."_s},
      {u"identification"_s, QJsonValue::Null, u"CustomerModel: el campo \"identification\" es obligatorio."_s},
      {u"address"_s, u""_s, u"CustomerModel: el campo \"address\" es obligatorio."_s},
      {u"email"_s, u" "_s, u"CustomerModel: el campo \"email\" es obligatorio."_s},
      {u"phone"_s, u""_s, u"CustomerModel: el campo \"phone\" es obligatorio."_s},
      {u"createdAt"_s, absent, u"CustomerModel: el campo \"createdAt\" debe contener una fecha válida."_s},
      {u"createdAt"_s, u"  "_s, u"CustomerModel: el campo \"createdAt\" debe contener una fecha válida."_s},
      {u"createdAt"_s, u"ayer"_s, u"CustomerModel: el campo \"createdAt\" contiene una fecha inválida."_s},
      {u"createdBy"_s, absent, u"CustomerModel: el campo \"createdBy\" es obligatorio."_s},
      {u"updatedAt"_s, u"2026-13-45"_s, u"CustomerModel: fecha nullable inválida: \"2026-13-45\"."_s},
      {u"updatedBy"_s, 7, u"CustomerModel: se esperaba un String nullable."_s},
      {u"updatedBy"_s, false, u"CustomerModel: se esperaba un String nullable."_s},
  };
  // Each case starts again from the valid customer, so the changed key is the only possible cause
  // of the message.
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { CustomerModel::fromJson(withKey(validCustomer(), c.key, c.value)); }), c.message) << c.key.toStdString();
  }
  // The first offending key is named.
  QJsonObject twoBad = withKey(validCustomer(), u"phone"_s, u""_s);
  // Two keys are now wrong; phone is named because it is checked before createdBy.
  twoBad.remove(u"createdBy"_s);
  EXPECT_EQ(outcome([&] { CustomerModel::fromJson(twoBad); }), u"CustomerModel: el campo \"phone\" es obligatorio."_s);
}

TEST(CustomerReaders, OptionalUpdateFieldsAndKeptTexts) {
  // For updatedAt even a number counts as no date, unlike updatedBy, which refuses one. Only a
  // text that is not blank and cannot be parsed is an error there.
  for (const QJsonValue& none : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null), QJsonValue(12),
                                 QJsonValue(u"  "_s)}) {
    const Customer c = CustomerModel::fromJson(withKey(validCustomer(), u"updatedAt"_s, none)).toEntity();
    EXPECT_FALSE(c.updatedAt.has_value());
  }
  // A blank updatedBy is read as absent and not kept as a blank name.
  EXPECT_FALSE(CustomerModel::fromJson(withKey(validCustomer(), u"updatedBy"_s, u" "_s)).toEntity().updatedBy);
  const Customer c = CustomerModel::fromJson(withKey(withKey(validCustomer(), u"updatedAt"_s, u"2026-02-01T10:30:00-05:00"_s),
                                                  u"updatedBy"_s, u"ana"_s))
                         .toEntity();
  EXPECT_EQ(c.name, u"  Ana Mora "_s);  // kept as received
  EXPECT_EQ(c.createdAt, QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
  // Checked apart from the value because QDateTime compares moments: an equal moment in another
  // time zone would pass the next line. 10:30 at -05:00 is 15:30 in UTC.
  EXPECT_EQ(c.updatedAt->timeSpec(), Qt::UTC);
  EXPECT_EQ(*c.updatedAt, QDateTime(QDate(2026, 2, 1), QTime(15, 30), Qt::UTC));
  EXPECT_EQ(c.updatedBy, u"ana"_s);
  // Without a zone or offset the time is taken as local and is not converted to UTC.
  const Customer local = CustomerModel::fromJson(withKey(validCustomer(), u"createdAt"_s, u"2026-01-05T09:00:00"_s)).toEntity();
  EXPECT_EQ(local.createdAt.timeSpec(), Qt::LocalTime);
}

TEST(CustomerReaders, PageNumbersFlagsAndContent) {
  const QJsonValue absent(QJsonValue::Undefined);
  // The number fields refuse a text even if it reads as a number, such as "12", and the flags
  // refuse 1 and "true": nothing is converted between JSON types.
  const struct {
    QString key;
    QJsonValue value;
    QString message;
  } cases[] = {
      {u"content"_s, absent, u"CustomerPageModel: \"content\" debe ser una lista."_s},
      {u"content"_s, QJsonObject(), u"CustomerPageModel: \"content\" debe ser una lista."_s},
      {u"content"_s, QJsonArray{1}, u"CustomerPageModel: cada elemento de \"content\" debe ser un objeto."_s},
      {u"number"_s, u"1"_s, u"CustomerPageModel: \"number\" debe ser un número entero."_s},
      {u"size"_s, absent, u"CustomerPageModel: \"size\" debe ser un número entero."_s},
      {u"totalElements"_s, u"12"_s, u"CustomerPageModel: \"totalElements\" debe ser un número entero."_s},
      {u"totalPages"_s, QJsonValue::Null, u"CustomerPageModel: \"totalPages\" debe ser un número entero."_s},
      {u"first"_s, 1, u"CustomerPageModel: \"first\" debe ser boolean."_s},
      {u"last"_s, u"true"_s, u"CustomerPageModel: \"last\" debe ser boolean."_s},
      {u"numberOfElements"_s, u"1"_s, u"CustomerPageModel: \"numberOfElements\" debe ser un número entero."_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { CustomerPageModel::fromJson(withKey(validPage(), c.key, c.value)); }), c.message) << c.key.toStdString();
  }
  // A broken customer is named before any page number.
  const QJsonArray content{validCustomer(), withKey(validCustomer(), u"email"_s, absent)};
  EXPECT_EQ(outcome([&] { CustomerPageModel::fromJson(withKey(validPage(content), u"number"_s, u"x"_s)); }),
            u"CustomerModel: el campo \"email\" es obligatorio."_s);

  // Any JSON number passes as an integer and its fraction is dropped: 12.9 gives 12, where
  // rounding would give 13, and 1.0 gives 1.
  const CustomerResult result =
      CustomerPageModel::fromJson(withKey(withKey(validPage(QJsonArray{validCustomer()}), u"totalElements"_s, 12.9),
                                       u"number"_s, 1.0))
          .toEntity();
  EXPECT_EQ(result.totalElements, 12);
  EXPECT_EQ(result.page, 1);
  EXPECT_EQ(result.customers.size(), 1);
  EXPECT_TRUE(result.last);
  EXPECT_FALSE(result.first);
  // An empty list is a valid page, unlike a missing one.
  EXPECT_TRUE(CustomerPageModel::fromJson(validPage()).toEntity().customers.isEmpty());
}

TEST(CustomerReaders, RequestBodyHasSixKeysInOrder) {
  // The id is part of the update data but must not appear in the body, and the padded name must go
  // out as typed.
  const CustomerUpdateData data{u"c-9"_s, u" Ana "_s, u"05"_s, u"1712345678"_s, u"Quito"_s, u"a@b.ec"_s, u"099"_s};
  // The text is compared whole, so the order of the keys counts. A plain QJsonObject would not do,
  // as it sorts its keys.
  const OrderedJsonObject body = CustomerRequest::fromUpdate(data).toJson();
  EXPECT_EQ(QString::fromUtf8(body.toJson()),
            uR"({"name":" Ana ","typeId":"05","identification":"1712345678","address":"Quito","email":"a@b.ec","phone":"099"})"_s);
  const CustomerModel model = CustomerModel::fromJson(validCustomer());
  // All eleven keys are written, the two update fields too, although the source had neither;
  // updatedAt is then an explicit null.
  EXPECT_EQ(model.toJson().keys(), (QStringList{u"id"_s, u"name"_s, u"typeId"_s, u"identification"_s, u"address"_s,
                                               u"email"_s, u"phone"_s, u"createdAt"_s, u"createdBy"_s, u"updatedAt"_s,
                                               u"updatedBy"_s}));
  EXPECT_TRUE(model.toJson().value(u"updatedAt"_s).isNull());
}

TEST(CustomerReaders, SriLookupWithAndWithoutEstablishments) {
  const QJsonValue absent(QJsonValue::Undefined);
  // Changes a key one level down: the inner object is copied out, edited and put back into a new
  // lookup, since a change to the copy alone would be lost.
  const auto inTaxpayer = [&](const QString& key, const QJsonValue& value) {
    return withKey(validLookup(), u"contribuyente"_s, withKey(validLookup()[u"contribuyente"_s].toObject(), key, value));
  };
  // The category may be missing but not of another type, and the two lists may be missing but must
  // be lists when present. An establishment is checked as strictly as the taxpayer: a blank
  // address fails the whole lookup.
  const struct {
    QJsonObject json;
    QString message;
  } cases[] = {
      {withKey(validLookup(), u"contribuyente"_s, u"x"_s), u"SriTaxpayerLookupModel: \"contribuyente\" debe ser un objeto."_s},
      {inTaxpayer(u"numeroRuc"_s, absent), u"SriTaxpayerLookupModel: \"numeroRuc\" es obligatorio."_s},
      {inTaxpayer(u"razonSocial"_s, u" "_s), u"SriTaxpayerLookupModel: \"razonSocial\" es obligatorio."_s},
      {inTaxpayer(u"contribuyenteEspecial"_s, 0), u"SriTaxpayerLookupModel: \"contribuyenteEspecial\" es obligatorio."_s},
      {inTaxpayer(u"categoria"_s, 3), u"SriTaxpayerLookupModel: se esperaba un String nullable."_s},
      {withKey(validLookup(), u"establecimientos"_s, QJsonObject()),
       u"SriTaxpayerLookupModel: \"establecimientos\" debe ser una lista."_s},
      {withKey(validLookup(), u"establecimientos"_s, QJsonArray{u"x"_s}), u"SriTaxpayerLookupModel: establecimiento inválido."_s},
      {withKey(validLookup(), u"establecimientos"_s, QJsonArray{establishmentJson(u"SI"_s, u"ABIERTO"_s, u"  "_s)}),
       u"SriTaxpayerLookupModel: \"direccionCompleta\" es obligatorio."_s},
      {inTaxpayer(u"representantesLegales"_s, 5), u"SriTaxpayerLookupModel: \"representantesLegales\" debe ser una lista."_s},
      {inTaxpayer(u"representantesLegales"_s, QJsonArray{1}), u"SriTaxpayerLookupModel: representante legal inválido."_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { SriTaxpayerLookupModel::fromJson(c.json); }), c.message);
  }

  // Without establishments: empty lists, no address to suggest.
  const SriTaxpayerLookup bare = SriTaxpayerLookupModel::fromJson(validLookup()).toEntity();
  EXPECT_TRUE(bare.establishments.isEmpty());
  EXPECT_TRUE(bare.legalRepresentatives.isEmpty());
  // " sociedad " is recognised in spite of its spaces and lower case.
  EXPECT_EQ(bare.taxpayerType, SriTaxpayerType::company);
  EXPECT_FALSE(bare.category.has_value());
  EXPECT_FALSE(bare.suggestedAddress().has_value());

  // Representatives beside "contribuyente" are not read; " si " is the head office.
  QJsonObject full = inTaxpayer(u"representantesLegales"_s,
                                QJsonArray{QJsonObject{{u"identificacion"_s, u"17"_s}, {u"nombre"_s, u"LUIS"_s}}});
  // The same key now exists on both levels with different people; only the one inside
  // "contribuyente" may come through.
  full.insert(u"representantesLegales"_s, QJsonArray{QJsonObject{{u"identificacion"_s, u"x"_s}, {u"nombre"_s, u"y"_s}}});
  // Five ways to mark a head office, of which only the texts "SI" and " si " count. The boolean
  // true and the short "S" do not. The closed head office is placed before the open one so that
  // picking the first would give the wrong address.
  full.insert(u"establecimientos"_s,
              QJsonArray{establishmentJson(u"NO"_s, u"ABIERTO"_s), establishmentJson(true, u"ABIERTO"_s),
                         establishmentJson(u"S"_s, u"ABIERTO"_s), establishmentJson(u"SI"_s, u"CERRADO"_s, u"Vieja"_s),
                         establishmentJson(u" si "_s, u" abierto "_s, u"  Av. Amazonas  "_s)});
  const SriTaxpayerLookup lookup = SriTaxpayerLookupModel::fromJson(full).toEntity();
  ASSERT_EQ(lookup.legalRepresentatives.size(), 1);
  EXPECT_EQ(lookup.legalRepresentatives[0].name, u"LUIS"_s);
  QList<bool> mains;
  for (const SriEstablishment& e : lookup.establishments) mains << e.isMain;
  EXPECT_EQ(mains, (QList<bool>{false, false, false, true, true}));
  // The open head office is preferred to the closed one before it, with " abierto " matched
  // despite its spaces and case. The suggestion is trimmed, while the establishment keeps its
  // address as received.
  EXPECT_EQ(lookup.suggestedAddress(), u"Av. Amazonas"_s);
  EXPECT_EQ(lookup.establishments[4].address, u"  Av. Amazonas  "_s);

  // Only a closed head office: it is still the main one; only a branch: none.
  full.insert(u"establecimientos"_s,
              QJsonArray{establishmentJson(u"NO"_s, u"ABIERTO"_s), establishmentJson(u"SI"_s, u"CERRADO"_s, u"Vieja"_s)});
  EXPECT_EQ(SriTaxpayerLookupModel::fromJson(full).toEntity().suggestedAddress(), u"Vieja"_s);
  full.insert(u"establecimientos"_s, QJsonArray{establishmentJson(u"NO"_s, u"ABIERTO"_s)});
  // An open branch does not stand in for a missing head office.
  EXPECT_FALSE(SriTaxpayerLookupModel::fromJson(full).toEntity().mainEstablishment().has_value());
}

TEST(CustomerEntities, FinalConsumerAndIdentificationTypes) {
  Customer c;
  // Both the type and the number are padded, so the comparison has to trim them. Only the two
  // together make the final consumer, who can then be neither edited nor deleted.
  c.typeId = u" 07 "_s;
  c.identification = u" 9999999999999 "_s;
  EXPECT_TRUE(c.isFinalConsumer());
  EXPECT_FALSE(c.canEdit());
  EXPECT_FALSE(c.canDelete());
  c.identification = u"9999999999998"_s;
  EXPECT_FALSE(c.isFinalConsumer());
  // The right number with another type is not enough either, the mirror of the case above.
  c.typeId = u"05"_s;
  c.identification = u"9999999999999"_s;
  EXPECT_FALSE(c.isFinalConsumer());
  // An unknown code gives no type and does not throw.
  c.typeId = u"99"_s;
  EXPECT_FALSE(c.identificationType().has_value());
  // Codes are matched in full with both digits: "4" is not completed to "04".
  EXPECT_EQ(customer_identification::fromApiValue(u"4"_s), std::nullopt);
  EXPECT_EQ(customer_identification::fromApiValue(u"08"_s), CustomerIdentificationType::foreignIdentification);
  EXPECT_EQ(customer_identification::fromApiValue(u"  "_s), std::nullopt);
  EXPECT_EQ(customer_identification::toString(CustomerIdentificationType::nationalId),
            u"CustomerIdentificationType.nationalId"_s);
  // The copy differs in updatedBy alone, so equality has to take the update fields into account.
  Customer other = c;
  other.updatedBy = u"x"_s;
  EXPECT_NE(c, other);
}

}  // namespace
}  // namespace tallora
