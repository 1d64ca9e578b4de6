/*
 * Checks how taxes travel between JSON and the app: reading a row, writing a request, and the
 * repository calls that join the two over HTTP. The plain tests exercise the model and its value
 * types directly, while the fixture tests send repository calls to the sandbox and can replace its
 * next reply. Results and exceptions are both turned into text, so that one table can list
 * successes beside failures. The exact Spanish messages are part of what is checked, because each
 * call words its failures differently.
 */
#include "catalogue/catalogue_fixture.h"
#include "features/tax/data/models/tax_model.h"
#include "features/tax/presentation/providers/tax_providers.h"
#include "support/json_edits.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using testing::awaitTask;
using sandbox::SandboxResponse;
using testing::failureOf;
using testing::outcomeOf;

// A valid row with untidy text: blanks around the id, type and code, and a lower-case type, so the
// plain case already covers trimming and upper-casing.
QJsonObject taxJson() {
  return QJsonObject{{"id", " t-1 "}, {"taxType", " iva "}, {"code", " 4 "}, {"name", "IVA 15%"}, {"fee", 15},
                     {"status", true}};
}

// Runs both steps, JSON to model and model to entity, so a format failure in either comes back as
// text.
QString readTax(const QJsonObject& json) {
  try {
    return TaxModel::fromJson(json).toEntity().toString();
  } catch (const FormatException& e) {
    return u"FormatException "_s + e.message();
  }
}

TEST(TaxModel, ReadsEachKeyStrictlyInOrder) {
  // Every case starts from a new valid row and changes one key. In Qt's JSON an undefined value
  // stands for an absent key, as opposed to null, which is present.
  const auto with = [](const char* key, const QJsonValue& value) {
    return testing::withKey(taxJson(), QString::fromLatin1(key), value);
  };
  struct Case {
    QJsonObject json;
    QString expected;
  };
  const std::vector<Case> cases{
      {taxJson(), u"Tax(id: t-1, taxType: IVA, code: 4, name: IVA 15%, fee: 15, status: true)"_s},
      {with("id", "  "), u"FormatException El impuesto no contiene un identificador válido."_s},
      {with("id", 7), u"FormatException El impuesto no contiene un identificador válido."_s},
      {with("taxType", QJsonValue::Null), u"FormatException El impuesto no contiene un tipo válido."_s},
      {with("code", QJsonValue::Undefined), u"FormatException El impuesto no contiene un código válido."_s},
      {with("name", "   "), u"FormatException El impuesto no contiene un nombre válido."_s},
      {with("fee", "15"), u"FormatException El impuesto no contiene una tarifa válida."_s},
      {with("fee", 12.5), u"Tax(id: t-1, taxType: IVA, code: 4, name: IVA 15%, fee: 12.5, status: true)"_s},
      {with("status", QJsonValue::Undefined), u"FormatException El impuesto no contiene un estado válido."_s},
      {with("status", "true"), u"FormatException El impuesto no contiene un estado válido."_s},
      {with("taxType", "IVA12"), u"FormatException Tipo de impuesto no soportado: IVA12"_s},
      {with("taxType", " Ice "), u"Tax(id: t-1, taxType: ICE, code: 4, name: IVA 15%, fee: 15, status: true)"_s},
      {with("taxType", "irbpnr"), u"Tax(id: t-1, taxType: IRBPNR, code: 4, name: IVA 15%, fee: 15, status: true)"_s},
      // The first offending key decides.
      {[] {
         // Code and name are both wrong, and the message names the code because it is read before
         // the name.
         QJsonObject json = taxJson();
         json.insert("code", "");
         json.insert("name", 3);
         return json;
       }(),
       u"FormatException El impuesto no contiene un código válido."_s},
  };
  // The compact JSON is printed on failure, as the cases have no names.
  for (const Case& c : cases) {
    EXPECT_EQ(readTax(c.json), c.expected) << QJsonDocument(c.json).toJson(QJsonDocument::Compact).toStdString();
  }
}

TEST(TaxModel, TypesFeesAndBodies) {
  EXPECT_EQ(taxTypeFromValue(u" iVa "_s), TaxType::iva);
  EXPECT_EQ(taxTypeToString(TaxType::irbpnr), u"TaxType.irbpnr"_s);
  try {
    taxTypeFromValue(u" iva 12 "_s);
    // Reached only if the text was accepted; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "accepted";
  } catch (const FormatException& e) {
    // Blanks around a type are forgiven but not one inside it, and the message quotes the text
    // untrimmed.
    EXPECT_EQ(e.message(), u"Tipo de impuesto no soportado:  iva 12 "_s);
  }
  // A whole fee is shown without decimals, others with the digits they have.
  EXPECT_EQ((Tax{.fee = 15}).feeDisplay(), u"15%"_s);
  EXPECT_EQ((Tax{.fee = 12.5}).feeDisplay(), u"12.5%"_s);
  EXPECT_EQ((Tax{.fee = 0.02}).feeDisplay(), u"0.02%"_s);
  const TaxRequest request{TaxType::ice, u" 3031 "_s, u" ICE licores "_s, 15, false};
  // The bytes are compared, so key order counts too. Code and name are trimmed, and a whole fee is
  // written as 15.0 here although it is displayed as 15.
  EXPECT_EQ(request.toJson().toJson(), QByteArray(R"({"taxType":"ICE","code":"3031","name":"ICE licores","fee":15.0,"status":false})"));
}

class TaxDataTest : public testing::CatalogueFixture {
 protected:
  std::shared_ptr<TaxRepository> repository() { return container->read(taxRepositoryProvider); }

  // The "ok " prefix tells a result from a failure text and makes an empty list visible as "ok "
  // alone. Inactive taxes are marked because the list includes them.
  static QString namesOf(const QList<Tax>& taxes) {
    QStringList names;
    for (const Tax& tax : taxes) names << tax.name + (tax.status ? u""_s : u" (inactivo)"_s);
    return u"ok "_s + names.join(u", "_s);
  }
  static QString nameOf(const Tax& tax) { return u"ok "_s + tax.name; }
};

TEST_F(TaxDataTest, ReadsTheThreeTypesFromTheServer) {
  // The joined text also fixes the order of the rows, with the inactive tax kept rather than
  // filtered out.
  EXPECT_EQ(outcomeOf(repository()->getTaxesByType(TaxType::iva), namesOf),
            u"ok IVA 0%, IVA 5%, IVA 15%, IVA 12% (inactivo)"_s);
  EXPECT_EQ(outcomeOf(repository()->getTaxesByType(TaxType::ice), namesOf),
            u"ok ICE Bebidas alcohólicas, ICE Cigarrillos"_s);
  EXPECT_EQ(outcomeOf(repository()->getTaxesByType(TaxType::irbpnr), namesOf), u"ok IRBPNR Botellas plásticas"_s);
  EXPECT_EQ(hits(u"GET /taxes/type/IVA"_s), 1);
}

TEST_F(TaxDataTest, EachCallReadsItsReplyWithItsOwnMessages) {
  const QString list = u"GET /taxes/type/IVA"_s;
  const QString create = u"POST /taxes"_s;
  const QString update = u"PUT /taxes/t-1"_s;
  const auto getIva = [this] { return outcomeOf(repository()->getTaxesByType(TaxType::iva), namesOf); };
  const auto createIce = [this] {
    return outcomeOf(repository()->createTax({TaxType::ice, u"1"_s, u"ICE"_s, 1, true}), nameOf);
  };
  const auto updateOne = [this] {
    // The id is padded on purpose: the prepared reply waits on the route ending in t-1, so it is
    // met only if the id is trimmed.
    return outcomeOf(repository()->updateTax({TaxType::iva, u"1"_s, u"IVA"_s, 1, true}, u" t-1 "_s), nameOf);
  };
  // The reply is queued for the route, then the call is made and its text compared with the
  // expected one.
  struct Case {
    const char* name;
    QString route;
    SandboxResponse reply;
    std::function<QString()> call;
    QString expected;
  };
  // The cases pin the order of the checks. A body that is no envelope fails first, then data of
  // the wrong shape, even when success is false; a refusal with null data becomes an ApiException
  // with the server's code. Each call has its own sentence for a bad body, missing data and
  // malformed data. An error status never gets that far and keeps the client's exception.
  const std::vector<Case> cases{
      {"empty list", list, envelopeReply(QJsonArray{}), getIva, u"ok "_s},
      {"list: null data", list, envelopeReply(QJsonValue::Null), getIva,
       u"FormatException La respuesta no contiene los impuestos."_s},
      {"create: null data", create, envelopeReply(QJsonValue::Null), createIce,
       u"FormatException La respuesta no contiene el impuesto creado."_s},
      {"update: null data", update, envelopeReply(QJsonValue::Null), updateOne,
       u"FormatException La respuesta no contiene el impuesto actualizado."_s},
      {"list: an object as data", list, envelopeReply(taxJson()), getIva,
       u"FormatException La respuesta no contiene una lista válida de impuestos."_s},
      {"list: a text among the rows", list, envelopeReply(QJsonArray{taxJson(), "x"}), getIva,
       u"FormatException Uno de los impuestos recibidos no tiene un formato válido."_s},
      {"list: one bad row fails the whole list", list,
       envelopeReply(QJsonArray{taxJson(), QJsonObject{{"id", "t-2"}}}), getIva,
       u"FormatException El impuesto no contiene un tipo válido."_s},
      {"create: a list as data", create, envelopeReply(QJsonArray{}), createIce,
       u"FormatException La respuesta no contiene información válida del impuesto creado."_s},
      {"update: a text as data", update, envelopeReply("x"), updateOne,
       u"FormatException La respuesta no contiene información válida del impuesto actualizado."_s},
      {"list: a list as body", list, SandboxResponse::json(QJsonArray{}), getIva,
       u"FormatException La respuesta de impuestos no tiene un formato válido."_s},
      {"create: text as body", create, SandboxResponse{200, "ok", "text/plain"}, createIce,
       u"FormatException La respuesta de creación del impuesto no tiene un formato válido."_s},
      {"update: a list as body", update, SandboxResponse::json(QJsonArray{}), updateOne,
       u"FormatException La respuesta de actualización del impuesto no tiene un formato válido."_s},
      {"success false without data is the refusal", create, envelopeReply(QJsonValue::Null, false, u"TAX_DENIED"_s),
       createIce, u"ApiException TAX_DENIED | mensaje | 200"_s},
      {"success false with bad data fails on the data", list, envelopeReply(taxJson(), false, u"TAX_DENIED"_s),
       getIva, u"FormatException La respuesta no contiene una lista válida de impuestos."_s},
      {"an unknown type passes the model, not the repository", list,
       envelopeReply(QJsonArray{QJsonObject{{"id", "t"}, {"taxType", "IVA12"}, {"code", "1"}, {"name", "n"},
                                            {"fee", 1}, {"status", true}}}),
       getIva, u"FormatException Tipo de impuesto no soportado: IVA12"_s},
      {"an error status stays the client's failure", list, sandbox::error(500, u"BOOM"_s, u"Falla"_s), getIva,
       u"HttpTransportError BOOM | Falla | 500"_s},
  };
  for (const Case& c : cases) {
    // The reply is used up by the single call below it, so no case affects the next.
    catalogue->replyOnce(c.route, c.reply);
    EXPECT_EQ(c.call(), c.expected) << c.name;
  }
}

TEST_F(TaxDataTest, WritesRequestsAndRefusesABlankIdBeforeSending) {
  EXPECT_EQ(failureOf(repository()->updateTax({TaxType::iva, u"1"_s, u"x"_s, 1, true}, u"   "_s)),
            u"ArgumentError El identificador del impuesto no puede estar vacío."_s);
  const auto remote = container->read(taxRemoteDatasourceProvider);
  // The data source repeats the repository's check, so calling it directly with a blank id is
  // refused as well.
  EXPECT_EQ(failureOf(remote->updateTax({TaxType::iva, u"1"_s, u"x"_s, 1, true}, u" "_s)),
            u"ArgumentError El identificador del impuesto no puede estar vacío."_s);
  // Neither refusal let a request out.
  EXPECT_TRUE(sandbox->requests().empty());

  // The catalogue answers this one itself, and the id it assigns is used for the update below.
  const Tax created = awaitTask(repository()->createTax({TaxType::irbpnr, u"  5002 "_s, u" Botellas 2 "_s, 0.5, true}));
  EXPECT_EQ(sandbox->requests().back().body,
            QByteArray(R"({"taxType":"IRBPNR","code":"5002","name":"Botellas 2","fee":0.5,"status":true})"));
  EXPECT_EQ(created.taxType, TaxType::irbpnr);
  const Tax updated = awaitTask(repository()->updateTax({TaxType::irbpnr, u"5002"_s, u"Botellas"_s, 2, false},
                                                        u" "_s + created.id + u" "_s));
  // The id goes into the path, trimmed; the body compared next does not contain it.
  EXPECT_EQ(sandbox->requests().back().path, u"/taxes/"_s + created.id);
  EXPECT_EQ(sandbox->requests().back().body,
            QByteArray(R"({"taxType":"IRBPNR","code":"5002","name":"Botellas","fee":2.0,"status":false})"));
  // The fee sent as 2.0 comes back and is displayed as a whole number.
  EXPECT_EQ(updated.feeDisplay(), u"2%"_s);
  EXPECT_FALSE(updated.status);
}

}  // namespace
}  // namespace tallora
