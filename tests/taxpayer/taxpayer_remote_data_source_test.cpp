/*
 * Tests the HTTP layer of the taxpayer feature below the notifier: the remote data source, and the
 * use cases that reach it through the repository. Each call's result or exception is turned into
 * one line of text by outcomeOf, so success, refusals by the server and refused arguments can be
 * compared in tables. Some tests replace a single server reply to see how strictly it is read,
 * others let the sandbox answer for real and then look at the recorded requests.
 */
#include "support/pkcs12_file.h"
#include "taxpayer/outcome.h"
#include "taxpayer/taxpayer_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using sandbox::SandboxResponse;
using testing::outcomeOf;
using testing::SandboxTaxpayers;

SandboxResponse json(const QJsonValue& body) { return SandboxResponse::json(body); }

class TaxpayerRemoteDataSourceTest : public testing::TaxpayerFixture {
 protected:
  const QString readPath = u"GET /taxpayer/"_s + SandboxTaxpayers::kDemoTenantId;

  // Hands out a copy, so a test can remove keys without changing the server's record.
  QJsonObject demoRecord() const { return *taxpayers->taxpayer(SandboxTaxpayers::kDemoTenantId); }
};

TEST_F(TaxpayerRemoteDataSourceTest, ReadsTheCompanyWithTheTenantIdAsOneTrimmedPathSegment) {
  EXPECT_EQ(outcomeOf(remote->getTaxpayer(u"  "_s + SandboxTaxpayers::kDemoTenantId + u" "_s)),
            u"ok "_s + SandboxTaxpayers::kDemoRuc);
  // An encoded "/" and "?" stay inside the segment: the read route answers
  // (refusing another tenant) instead of "no such path".
  EXPECT_EQ(outcomeOf(remote->getTaxpayer(u"otro/../x?y=1"_s)),
            u"HttpTransportError FORBIDDEN | No tienes acceso a este contribuyente. | 403"_s);
}

TEST_F(TaxpayerRemoteDataSourceTest, ReadsEveryEnvelopeReplyStrictly) {
  QJsonObject withoutLogo = demoRecord();
  withoutLogo.remove(u"hasLogo"_s);
  // These closures fix the arguments, so a row needs only a reply and a call. The arguments pass
  // the client's own checks, which leaves the reply as the only cause of a failure; the upload
  // bytes are no real certificate or image, but the canned reply does not depend on them.
  const auto get = [this] { return outcomeOf(remote->getTaxpayer(SandboxTaxpayers::kDemoTenantId)); };
  const auto sync = [this] { return outcomeOf(remote->sync()); };
  const auto change = [this] { return outcomeOf(remote->switchEnvironment()); };
  const auto signature = [this] { return outcomeOf(remote->uploadSignature("p12", u"firma.p12"_s, u"clave"_s)); };
  const auto logo = [this] { return outcomeOf(remote->uploadLogo("png", u"logo.png"_s)); };
  const QString switchPath = u"PATCH /taxpayer/environment/switch"_s;

  // The expected text reads exception type, code, message and HTTP status, with null for a missing
  // status; FormatException stands without details.
  struct Case {
    const char* name;
    QString route;
    SandboxResponse reply;
    std::function<QString()> call;
    QString expected;
  };
  // The body must be an object, and only a boolean true in success counts as accepted: a missing
  // key is a refusal, as in the sync row, and the text "true" is a FormatException. A refusal
  // keeps the code and message the server gave and fills each gap with the call's own default, so
  // ENV_LOCKED without a message gets the switch's usual one. For a read or a switch, success must
  // also bring usable data: " prod " becomes PROD, while blanks or the number 5 are a StateError.
  const std::vector<Case> cases{
      {"read without data", readPath, json(QJsonObject{{"success", true}}), get,
       u"StateError La API no devolvió información del contribuyente."_s},
      {"read with a list as data", readPath, json(QJsonObject{{"success", true}, {"data", QJsonArray{}}}), get,
       u"StateError La información del contribuyente tiene un formato inválido."_s},
      {"read with a list as body", readPath, json(QJsonArray{1}), get,
       u"StateError La respuesta del contribuyente es inválida."_s},
      {"read with plain text", readPath, SandboxResponse{200, "hola", "text/plain"}, get,
       u"StateError La respuesta del contribuyente es inválida."_s},
      {"read refused without code or message", readPath, json(QJsonObject{{"success", false}}), get,
       u"ApiException TAXPAYER_GET_ERROR | No se pudo obtener el contribuyente. | null"_s},
      {"read with success as text", readPath, json(QJsonObject{{"success", "true"}, {"data", demoRecord()}}), get,
       u"FormatException"_s},
      {"read of a record without hasLogo", readPath, json(QJsonObject{{"success", true}, {"data", withoutLogo}}), get,
       u"FormatException"_s},
      {"read with an error status", readPath,
       sandbox::error(500, u"INTERNAL_ERROR"_s, u"Falla interna"_s), get,
       u"HttpTransportError INTERNAL_ERROR | Falla interna | 500"_s},
      {"sync without success", u"POST /taxpayer/sync"_s, json(QJsonObject{{"data", QJsonValue::Null}}), sync,
       u"ApiException TAXPAYER_SYNC_ERROR | No se pudo sincronizar el contribuyente. | null"_s},
      {"sync with a list as body", u"POST /taxpayer/sync"_s, json(QJsonArray{}), sync,
       u"StateError La respuesta de sincronización del contribuyente es inválida."_s},
      {"switch refused without code or message", switchPath, json(QJsonObject{{"success", false}}), change,
       u"ApiException ENVIRONMENT_SWITCH_ERROR | No se pudo cambiar el ambiente. | null"_s},
      {"switch refused with its own code", switchPath, json(QJsonObject{{"success", false}, {"code", "ENV_LOCKED"}}),
       change, u"ApiException ENV_LOCKED | No se pudo cambiar el ambiente. | null"_s},
      {"switch with a code that is a number", switchPath, json(QJsonObject{{"success", false}, {"code", 7}}), change,
       u"FormatException"_s},
      {"switch to prod with blanks", switchPath, json(QJsonObject{{"success", true}, {"data", " prod "}}), change,
       u"ok PROD"_s},
      {"switch to blanks", switchPath, json(QJsonObject{{"success", true}, {"data", "   "}}), change,
       u"StateError La API no devolvió el nuevo ambiente."_s},
      {"switch to a number", switchPath, json(QJsonObject{{"success", true}, {"data", 5}}), change,
       u"StateError La API no devolvió el nuevo ambiente."_s},
      {"signature refused with a message", u"POST /taxpayer/signature"_s,
       json(QJsonObject{{"success", false}, {"message", "Contraseña incorrecta"}}), signature,
       u"ApiException SIGNATURE_UPLOAD_ERROR | Contraseña incorrecta | null"_s},
      {"logo with plain text", u"POST /taxpayer/logo"_s, SandboxResponse{200, "listo", "text/plain"}, logo,
       u"StateError La respuesta de carga del logo es inválida."_s},
  };
  for (const Case& c : cases) {
    // The reply serves one request only, so a row cannot affect the next.
    taxpayers->replyOnce(c.route, c.reply);
    EXPECT_EQ(c.call(), c.expected) << c.name;
  }
}

TEST_F(TaxpayerRemoteDataSourceTest, EachLayerRefusesBadArgumentsBeforeAnyRequest) {
  UploadTaxpayerSignatureUseCase uploadSignature(repository);
  UploadTaxpayerLogoUseCase uploadLogo(repository);
  GetTaxpayerUseCase getTaxpayer(repository);
  WatchTaxpayerConfigUseCase watchConfig(repository);
  // The call is not awaited and its error is thrown at once, so it is turned into text here. Only
  // ArgumentError is caught; another exception would fail the test.
  const auto watch = [&](const QString& accessToken, const QString& ruc) {
    try {
      watchConfig.call(accessToken, ruc);
      return u"ok"_s;
    } catch (const ArgumentError& e) {
      return u"ArgumentError "_s + e.message();
    }
  };

  // The calls run while this table is built; the loop below only compares texts. The f.pfx row
  // with a blank password shows the order of checks: the data source complains about the password
  // before the extension. Where the wording differs between the layers, it tells which one
  // refused: the blank password with f.p12 comes back in the data source's words.
  const std::vector<std::pair<QString, QString>> cases{
      // The data source's own words.
      {outcomeOf(remote->getTaxpayer(u"  "_s)), u"El TenantId no puede estar vacío."_s},
      {outcomeOf(remote->uploadSignature({}, u"f.p12"_s, u"x"_s)), u"El archivo de firma electrónica está vacío."_s},
      {outcomeOf(remote->uploadSignature("b", u" "_s, u"x"_s)),
       u"El nombre del archivo de firma electrónica no puede estar vacío."_s},
      {outcomeOf(remote->uploadSignature("b", u"f.pfx"_s, u"  "_s)),
       u"La contraseña de la firma electrónica no puede estar vacía."_s},
      {outcomeOf(remote->uploadSignature("b", u"f.pfx"_s, u"x"_s)),
       u"El archivo de firma electrónica debe tener extensión .p12."_s},
      {outcomeOf(remote->uploadLogo({}, u"l.png"_s)), u"El archivo del logo está vacío."_s},
      {outcomeOf(remote->uploadLogo("b", u"  "_s)), u"El nombre del archivo del logo no puede estar vacío."_s},
      // The use cases' words; a blank password passes the use case, which does not trim it.
      {outcomeOf(getTaxpayer.call(u" "_s)), u"El TenantId no puede estar vacío."_s},
      {outcomeOf(uploadSignature.call({}, u"f.p12"_s, u"x"_s)),
       u"El archivo de firma electrónica no puede estar vacío."_s},
      {outcomeOf(uploadSignature.call("b", u"f.pfx"_s, u"x"_s)),
       u"La firma electrónica debe ser un archivo con extensión .p12."_s},
      {outcomeOf(uploadSignature.call("b", u"f.p12"_s, {})), u"La contraseña de la firma electrónica es obligatoria."_s},
      {outcomeOf(uploadSignature.call("b", u"f.p12"_s, u"   "_s)),
       u"La contraseña de la firma electrónica no puede estar vacía."_s},
      {outcomeOf(uploadLogo.call("b", u"logo.gif"_s)), u"El logo debe utilizar un formato PNG, JPG, JPEG o WEBP."_s},
      {outcomeOf(uploadLogo.call({}, u"logo.png"_s)), u"El archivo del logo no puede estar vacío."_s},
      {watch(u"tok"_s, u" "_s), u"El RUC no puede estar vacío."_s},
      {watch(u" "_s, u"1790012345001"_s), u"El AccessToken no puede estar vacío."_s},
  };
  for (const auto& [outcome, message] : cases) EXPECT_EQ(outcome, u"ArgumentError "_s + message);
  // Holds for all the calls above together: neither an HTTP request nor a WebSocket handshake was
  // made.
  EXPECT_TRUE(sandbox->requests().empty());
  EXPECT_EQ(stomp->handshakes().size(), 0);
}

TEST_F(TaxpayerRemoteDataSourceTest, UploadsFormsWithProgressAndDownloadsTheLogo) {
  QList<std::pair<qint64, qint64>> progress;
  // The server opens the certificate with the trimmed password.
  const QByteArray signature = testing::pkcs12File(u"clave 123"_s);
  ASSERT_FALSE(signature.isEmpty()) << "openssl could not make a signature file";
  UploadTaxpayerSignatureUseCase uploadSignature(repository);
  // The use case is given blanks around name and password and a capital extension; the form
  // checked below has FIRMA.P12 and clave 123, trimmed outside but with the inner blank and the
  // capitals kept.
  EXPECT_EQ(outcomeOf(uploadSignature.call(signature, u" FIRMA.P12 "_s, u"  clave 123  "_s,
                                           [&](qint64 sent, qint64 total) { progress.append({sent, total}); })),
            u"ok"_s);
  ASSERT_FALSE(progress.isEmpty());
  // The last report must have everything sent. The total counts the whole form, with part headers
  // and the password, so it is larger than the file.
  EXPECT_EQ(progress.last().first, progress.last().second);
  EXPECT_GT(progress.last().second, signature.size());
  const QByteArray form = sandbox->requests().back().body;
  EXPECT_TRUE(form.contains("name=\"signaturePassword\"\r\n\r\nclave 123\r\n"));
  EXPECT_TRUE(form.contains("name=\"file\"; filename=\"FIRMA.P12\""));
  EXPECT_EQ(taxpayers->taxpayer(SandboxTaxpayers::kDemoTenantId)->value(u"hasSignature"_s), true);

  // No logo yet: the server answers without a body.
  EXPECT_EQ(outcomeOf(remote->getLogo(SandboxTaxpayers::kDemoRuc)), u"ok none"_s);
  // The layers below the notifier accept a .webp logo.
  UploadTaxpayerLogoUseCase uploadLogo(repository);
  // The extension is matched in any letter case, and the bytes come back unchanged.
  EXPECT_EQ(outcomeOf(uploadLogo.call("RIFF-webp-bytes", u"logo.WEBP"_s)), u"ok"_s);
  EXPECT_EQ(outcomeOf(remote->getLogo(u" "_s + SandboxTaxpayers::kDemoRuc + u" "_s)), u"ok RIFF-webp-bytes"_s);

  // The count is taken first because a blank RUC must answer none without a request.
  const auto before = sandbox->requests().size();
  EXPECT_EQ(outcomeOf(remote->getLogo(u"  "_s)), u"ok none"_s);
  EXPECT_EQ(sandbox->requests().size(), before);
}

}  // namespace
}  // namespace tallora
