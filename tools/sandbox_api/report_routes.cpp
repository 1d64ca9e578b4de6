/*
 * Draws PDFs on the spot from what a POST body carries. The handlers check the request first and
 * refuse it with an error reply; otherwise they turn the body into a list of text lines, which
 * renderPdf sets under a title on an A4 page or a narrow ticket. The routes are registered through
 * the RouteReplies member, which checks the token and may send a canned reply in place of the
 * handler's. The object is a child of the server, which owns it and is also where it is looked up
 * again.
 */
#include "sandbox_api/report_routes.h"

#include <QBuffer>
#include <QFont>
#include <QJsonArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace tallora::sandbox {
namespace {

// The values accepted for ":type" in the path, compared exactly: "Factura" with a capital is a
// 404.
const QStringList kTypes{QStringLiteral("factura"),     QStringLiteral("nota-credito"),
                         QStringLiteral("nota-debito"), QStringLiteral("guia-remision"),
                         QStringLiteral("retencion"),   QStringLiteral("liquidacion-compras")};

SandboxResponse pdfReply(QByteArray pdf) {
  SandboxResponse reply;
  reply.body = std::move(pdf);
  reply.contentType = "application/pdf";
  return reply;
}

SandboxResponse invalid(const QJsonArray& errors) {
  return error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Solicitud de reporte inválida"), errors);
}

// The names of `keys` that `object` lacks or holds blank.
QJsonArray missing(const QJsonObject& object, const QString& prefix, const QStringList& keys) {
  QJsonArray errors;
  for (const QString& key : keys) {
    // A number or null counts as missing too, since only a string with something besides spaces
    // passes. When the whole parent object is absent it reads as empty, so each of its keys is
    // reported, as "taxpayer.ruc" for example.
    if (!object.value(key).isString() || object.value(key).toString().trimmed().isEmpty()) {
      errors.append(fieldError(prefix + key, QStringLiteral("Requerido")));
    }
  }
  return errors;
}

}  // namespace

SandboxReports::SandboxReports(SandboxServer& server) : QObject(&server), replies_(server) {
  // The order of the placeholders matters: document() reads the type as parameter 0 and the format
  // as parameter 1.
  replies_.serve(QStringLiteral("POST"), QStringLiteral("/reports/documents/:type/:format"),
                 [this](const SandboxRequest& request) { return document(request); });
  replies_.serve(QStringLiteral("POST"), QStringLiteral("/reports/invoice/ride"),
                 [this](const SandboxRequest& request) { return invoice(request, false); });
  replies_.serve(QStringLiteral("POST"), QStringLiteral("/reports/invoice/ticket"),
                 [this](const SandboxRequest& request) { return invoice(request, true); });
}

SandboxReports* SandboxReports::of(SandboxServer& server) {
  // Finds the object by its class among the server's direct children, so this is null until
  // installReportRoutes has run on that server.
  return server.findChild<SandboxReports*>(QString(), Qt::FindDirectChildrenOnly);
}

QByteArray SandboxReports::renderPdf(const QString& title, const QStringList& lines, bool ticket) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    // The block ends the painter first and the writer after it, which completes the PDF in the
    // buffer. Returning `pdf` from inside the block would hand out an unfinished document.
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tallora sandbox"));
    // At 72 dots per inch one unit is one point, so the coordinates, font pixel sizes and the
    // height below are all in points.
    writer.setResolution(72);
    // The ticket strip grows with its text: 10 lines give 40 + 14 * 14 = 236 points, about 83 mm,
    // plus 10 mm of slack. A4 has a fixed height and no second page is started, so callers must
    // keep the list short enough for one.
    const qreal height = 40 + 14.0 * (lines.size() + 4);
    writer.setPageSize(ticket ? QPageSize(QSizeF(80, height * 25.4 / 72 + 10), QPageSize::Millimeter)
                              : QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Point);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(ticket ? 9 : 11);
    font.setBold(true);
    painter.setFont(font);
    int y = 16;
    painter.drawText(0, y, title);
    font.setBold(false);
    painter.setFont(font);
    y += 8;
    for (const QString& line : lines) {
      // The text baseline moves down before each line. The ticket's step of 12 stays under the 14
      // points per line reserved in `height`; raising it above that eats into the slack.
      y += ticket ? 12 : 14;
      painter.drawText(0, y, line);
    }
  }
  return pdf;
}

SandboxResponse SandboxReports::document(const SandboxRequest& request) {
  const QString type = request.params.value(0);
  const QString format = request.params.value(1);
  if (!kTypes.contains(type) || (format != QLatin1String("ride") && format != QLatin1String("ticket"))) {
    return error(404, QStringLiteral("REPORT_NOT_FOUND"), QStringLiteral("Tipo de reporte no soportado"));
  }
  const QJsonObject body = request.json();
  const QJsonArray errors = missing(body, QString(), {QStringLiteral("xml")});
  if (!errors.isEmpty()) return invalid(errors);
  QStringList lines{QStringLiteral("Documento: ") + type};
  for (const QString& line : body.value(QStringLiteral("xml")).toString().split(u'\n')) {
    if (!line.trimmed().isEmpty()) lines << line.trimmed().left(90);
    // The "Documento:" line counts towards the 40, so at most 39 lines of XML are drawn. With the
    // logo line the last baseline on A4 is 16 + 8 + 41 * 14 = 598 points, well within the page.
    if (lines.size() >= 40) break;
  }
  // Only the presence of the key is noted; the image is neither decoded nor drawn.
  if (body.contains(QStringLiteral("logoBase64"))) lines << QStringLiteral("Con logo");
  return pdfReply(renderPdf(format.toUpper() + u' ' + type, lines, format == QLatin1String("ticket")));
}

SandboxResponse SandboxReports::invoice(const SandboxRequest& request, bool ticket) {
  const QJsonObject body = request.json();
  const QJsonObject taxpayer = body.value(QStringLiteral("taxpayer")).toObject();
  const QJsonObject invoice = body.value(QStringLiteral("invoice")).toObject();
  const QJsonObject customer = body.value(QStringLiteral("customer")).toObject();
  // Errors of all three objects are gathered before answering, so one reply names every missing
  // field and not just the first.
  QJsonArray errors = missing(taxpayer, QStringLiteral("taxpayer."),
                              {QStringLiteral("ruc"), QStringLiteral("businessName"), QStringLiteral("address")});
  for (const QJsonValue& e : missing(invoice, QStringLiteral("invoice."),
                                     {QStringLiteral("accessKey"), QStringLiteral("sequential"),
                                      QStringLiteral("issueDate")})) {
    errors.append(e);
  }
  for (const QJsonValue& e : missing(customer, QStringLiteral("customer."),
                                     {QStringLiteral("identificationType"), QStringLiteral("identificationNumber"),
                                      QStringLiteral("name")})) {
    errors.append(e);
  }
  // The environment must be a JSON number: the string "2" is refused, because toInt() further down
  // would read it as 0.
  if (!invoice.value(QStringLiteral("environment")).isDouble()) {
    errors.append(fieldError(QStringLiteral("invoice.environment"), QStringLiteral("Debe ser un número")));
  }
  // The details need only be a list, which may be empty; their contents do not reach the drawing.
  if (!body.value(QStringLiteral("details")).isArray()) {
    errors.append(fieldError(QStringLiteral("details"), QStringLiteral("Debe ser una lista")));
  }
  if (!errors.isEmpty()) return invalid(errors);
  // The establishment and emission point codes are not among the required fields, so without them
  // the number reads "Factura --" and the sequential. The three values go in with a single arg()
  // call, so a "%2" inside one of them is not replaced in turn. An environment of 2 prints as
  // production and any other number as tests.
  const QStringList lines{
      taxpayer.value(QStringLiteral("businessName")).toString(),
      QStringLiteral("RUC: ") + taxpayer.value(QStringLiteral("ruc")).toString(),
      taxpayer.value(QStringLiteral("address")).toString(),
      QStringLiteral("Factura %1-%2-%3")
          .arg(invoice.value(QStringLiteral("establishmentCode")).toString(),
               invoice.value(QStringLiteral("emissionPointCode")).toString(),
               invoice.value(QStringLiteral("sequential")).toString()),
      QStringLiteral("Fecha: ") + invoice.value(QStringLiteral("issueDate")).toString(),
      QStringLiteral("Ambiente: ") +
          (invoice.value(QStringLiteral("environment")).toInt() == 2 ? QStringLiteral("Producción")
                                                                     : QStringLiteral("Pruebas")),
      QStringLiteral("Clave de acceso: ") + invoice.value(QStringLiteral("accessKey")).toString(),
      QStringLiteral("Cliente: ") + customer.value(QStringLiteral("name")).toString(),
      QStringLiteral("Identificación: ") + customer.value(QStringLiteral("identificationNumber")).toString(),
  };
  return pdfReply(renderPdf(ticket ? QStringLiteral("TICKET factura") : QStringLiteral("RIDE factura"), lines, ticket));
}

// The server, as the parent, deletes the object; that is why the pointer is not kept here.
void installReportRoutes(SandboxServer& server) { new SandboxReports(server); }

}  // namespace tallora::sandbox
