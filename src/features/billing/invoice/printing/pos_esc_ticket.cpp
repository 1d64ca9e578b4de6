/*
 * Builds receipts as one byte string of ESC/POS commands and plain ASCII text, ready to send to a
 * printer. build and buildDocument follow the same path: geometryFor picks the column widths, then
 * header, party, items and footer append to one shared buffer in print order, with the totals in
 * between. buildTest writes a short ticket by itself. Commands go in as raw bytes while text
 * passes through encode, and wrap, fit and columns keep text within the paper's width by counting
 * characters. Bold and alignment stay in force until changed, so each part switches back what it
 * switched on.
 */
#include "features/billing/invoice/printing/pos_esc_ticket.h"

#include <QLocale>

#include <cmath>

namespace tallora {

const QString PosEscTicket::kQrContent = QStringLiteral("https://tallora.ec");
const QString PosEscTicket::kCreditLine = QStringLiteral("Power by tallora.ec");
const QString PosEscTicket::kSlogan = QStringLiteral("Facturacion electronica simple");

namespace {

// Widths are in characters, apart from qrModule, which is the dot size handed to qr().
struct Geometry {
  int width;
  int quantity;
  int detail;
  int unitPrice;
  int total;
  int qrModule;
};

Geometry geometryFor(int paperWidth) {
  // Any width other than 58 gets the wide layout.
  const Geometry geometry = paperWidth == 58 ? Geometry{32, 4, 0, 7, 8, 3} : Geometry{48, 6, 0, 9, 10, 7};
  Geometry g = geometry;
  // The detail column takes what the others leave, less the three blanks between the four columns:
  // 32 - 4 - 7 - 8 - 3 = 10 on 58 mm paper, and 48 - 6 - 9 - 10 - 3 = 20 otherwise.
  g.detail = g.width - g.quantity - g.unitPrice - g.total - 3;
  return g;
}

// The three ways the builders write.
class Writer {
 public:
  // Keeps a reference, so the buffer must outlive the writer, and several writers may append to
  // the same one in turn.
  explicit Writer(QByteArray& bytes) : bytes_(bytes) {}
  void raw(const char* hex) { bytes_ += QByteArray::fromHex(hex); }
  void line(const QString& text = {}) {
    bytes_ += PosEscTicket::encode(text);
    bytes_ += '\n';
  }
  // The printer takes an alignment command at the start of a line, so the switch back to the left
  // comes after the line's own line feed.
  void centred(const QString& text) {
    raw("1b6101");
    line(text);
    raw("1b6100");
  }

 private:
  QByteArray& bytes_;
};

QString money(double value) { return QString::number(value, 'f', 2); }

QString quantityText(double quantity) {
  // Whole quantities print without decimals: 2.0 gives "2" and 0.5 gives "0.5". The bound keeps
  // huge or infinite values away from the integer cast, whose result would be undefined beyond its
  // range.
  if (std::trunc(quantity) == quantity && std::fabs(quantity) < 1e15) {
    return QString::number(static_cast<qlonglong>(quantity));
  }
  return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

// Each cell is cut or padded to its exact width, so a row is as long as the paper is wide and the
// columns line up.
QString tableRow(const QString& quantity, const QString& detail, const QString& unitPrice, const QString& total,
                 const Geometry& g) {
  return PosEscTicket::fit(quantity, g.quantity, true) + u' ' + PosEscTicket::fit(detail, g.detail) + u' ' +
         PosEscTicket::fit(unitPrice, g.unitPrice, true) + u' ' + PosEscTicket::fit(total, g.total, true);
}

QString businessName(const PosTicketContext& context) {
  if (!context.taxpayer) return QStringLiteral("TALLORA");
  if (!context.taxpayer->tradeName.trimmed().isEmpty()) return context.taxpayer->tradeName.trimmed();
  if (!context.taxpayer->socialReason.trimmed().isEmpty()) return context.taxpayer->socialReason.trimmed();
  return QStringLiteral("TALLORA");
}

// Steps shared by both tickets: title, company, access key.
void header(Writer& out, const QString& title, const QString& accessKey, const PosTicketContext& context,
            const Geometry& g) {
  // The reset comes first, so that bold or alignment left over from an earlier job does not reach
  // this ticket.
  out.raw("1b40");
  out.raw("1b7400");
  out.raw("1b4501");
  out.centred(title);
  out.line();
  out.raw("1b4500");
  if (context.taxpayer) out.centred(QStringLiteral("RUC: ") + context.taxpayer->ruc);
  for (const QString& piece : PosEscTicket::wrap(businessName(context), g.width)) out.centred(piece);
  if (context.taxpayer) {
    for (const QString& piece : PosEscTicket::wrap(context.taxpayer->matrixAddress, g.width)) out.centred(piece);
    const QString email = context.taxpayer->email.trimmed();
    if (!email.isEmpty()) out.centred(email);
  }
  out.line();
  out.raw("1b4501");
  out.centred(QStringLiteral("CLAVE DE ACCESO"));
  out.raw("1b4500");
  // A key longer than the paper continues on the next line: 49 characters on a 48-column ticket
  // print as 48 and 1.
  for (const QString& piece : PosEscTicket::wrap(accessKey, g.width)) out.centred(piece);
  out.line();
}

// The buyer's lines: the given value when not blank, else the customer's, else the default.
void party(Writer& out, const QString& name, const QString& identification, const QString& address,
           const PosTicketContext& context, const Geometry& g) {
  // Blank counts as missing at both levels. A given value comes back trimmed, the customer's as it
  // is stored.
  const auto pick = [&context](const QString& given, QString Customer::*field, const QString& fallback) {
    if (!given.trimmed().isEmpty()) return given.trimmed();
    if (context.customer && !(context.customer.value().*field).trimmed().isEmpty()) {
      return context.customer.value().*field;
    }
    return fallback;
  };
  out.line(QStringLiteral("Cliente: ") + pick(name, &Customer::name, QStringLiteral("Consumidor final")));
  out.line(QStringLiteral("Identificacion: ") +
           pick(identification, &Customer::identification, QStringLiteral("9999999999999")));
  const QString where = QStringLiteral("Direccion: ") + pick(address, &Customer::address, QStringLiteral("N/A"));
  for (const QString& piece : PosEscTicket::wrap(where, g.width)) out.line(piece);
}

void items(Writer& out, const QList<PosItem>& lines, const Geometry& g) {
  out.line(PosEscTicket::rule(g.width));
  out.line(tableRow(QStringLiteral("C"), QStringLiteral("DETALLE"), QStringLiteral("P.UNI"), QStringLiteral("P.TOTAL"), g));
  out.line(PosEscTicket::rule(g.width));
  for (const PosItem& item : lines) {
    // wrap returns at least one piece, so an item with an empty name still gets its row with
    // quantity and prices.
    const QStringList pieces = PosEscTicket::wrap(item.name, g.detail);
    // The row total is worked out here from quantity and unit price, 3 at 1.25 giving 3.75; it is
    // not read from the item.
    out.line(tableRow(quantityText(item.quantity), pieces.value(0), money(item.unitPrice),
                      money(item.quantity * item.unitPrice), g));
    // Further pieces of the name go in rows whose other cells are blank, which keeps them under
    // the detail column.
    for (qsizetype i = 1; i < pieces.size(); ++i) out.line(tableRow({}, pieces[i], {}, {}, g));
  }
}

void footer(QByteArray& bytes, bool autoCut, const Geometry& g) {
  Writer out(bytes);
  out.line();
  // Goes straight to the buffer that the writer also fills, so the code lands between the two
  // blank lines.
  PosEscTicket::qr(bytes, g.qrModule);
  out.line();
  out.centred(PosEscTicket::kCreditLine);
  out.centred(PosEscTicket::kSlogan);
  out.line();
  out.centred(QStringLiteral("--- Gracias por su compra ---"));
  out.line();
  // Feeds the last text clear of the print head before the paper is cut or torn off.
  out.raw("0a0a0a");
  if (autoCut) out.raw("1d564200");
}

}  // namespace

QString PosEscTicket::ascii(const QString& text) {
  static const QString from = QStringLiteral("áéíóúÁÉÍÓÚñÑüÜçÇ");
  static const QString to = QStringLiteral("aeiouAEIOUnNuUcC");
  QString folded;
  folded.reserve(text.size());
  for (const QChar c : text) {
    // The two tables are matched by position, so they must keep the same length and order.
    const qsizetype index = from.indexOf(c);
    const QChar plain = index >= 0 ? to[index] : c;
    // Control characters become "?" as well, so a line break or escape byte inside a value cannot
    // act as a printer command. One character in gives one out, which the width counts in fit and
    // columns rely on.
    folded += plain.unicode() >= 0x20 && plain.unicode() <= 0x7e ? plain : QChar(u'?');
  }
  return folded;
}

QByteArray PosEscTicket::encode(const QString& text) { return ascii(text).toLatin1(); }

QString PosEscTicket::fit(const QString& text, int width, bool right) {
  const QString cut = text.left(width);
  return right ? cut.rightJustified(width, u' ') : cut.leftJustified(width, u' ');
}

QString PosEscTicket::columns(const QString& label, const QString& value, int width) {
  // Leaves room for the value and one blank; the label is shortened when it needs more, the value
  // is not. "SUBTOTAL 15%" with "12.50" on 32 columns has room for 26, keeps its 12 characters and
  // gets 15 blanks.
  const int room = std::max(0, width - static_cast<int>(value.size()) - 1);
  const QString kept = label.size() > room ? label.left(room) : label;
  const int blanks = std::max(1, width - static_cast<int>(kept.size() + value.size()));
  return kept + QString(blanks, u' ') + value;
}

// Breaks text at blanks into lines of at most `width` characters, which must be above zero for the
// loop to advance. Blank text gives one empty line, not an empty list. "CAFE MOLIDO GRANDE" at
// width 10 becomes "CAFE", "MOLIDO" and "GRANDE".
QStringList PosEscTicket::wrap(const QString& text, int width) {
  QString rest = ascii(text).trimmed();
  if (rest.isEmpty()) return {QString()};
  QStringList lines;
  const auto trimEnd = [](QString s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
  };
  const auto trimStart = [](QString s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    return s.mid(i);
  };
  while (rest.size() > width) {
    // The search starts at index `width`, one past the last column, so a word that ends exactly at
    // the edge keeps its place: "ABCDE FGH" at 5 gives "ABCDE" and "FGH".
    qsizetype cut = rest.lastIndexOf(u' ', width);
    // A word longer than the line has no blank to break at and is split at the edge.
    if (cut <= 0) cut = width;
    lines << trimEnd(rest.left(cut));
    rest = trimStart(rest.mid(cut));
  }
  lines << rest;
  return lines;
}

QString PosEscTicket::environment(const QString& code) {
  // Everything but "2" counts as the test environment, an empty code included.
  return code.trimmed() == QLatin1String("2") ? QStringLiteral("Produccion") : QStringLiteral("Pruebas");
}

QString PosEscTicket::payment(const QString& method) {
  // Only "01" is put into words; other codes are printed as they came.
  return method.trimmed() == QLatin1String("01") ? QStringLiteral("EFECTIVO") : method.trimmed();
}

// Prints the time in whatever zone the value carries, so callers convert to local time first. Day,
// month, hour and minute are padded to two digits.
QString PosEscTicket::date(const QDateTime& dateTime) {
  const QDate d = dateTime.date();
  const QTime t = dateTime.time();
  return QStringLiteral("%1/%2/%3 %4:%5")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.year())
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

void PosEscTicket::qr(QByteArray& bytes, int moduleSize) {
  const QByteArray content = encode(kQrContent.trimmed());
  if (content.isEmpty()) return;
  // The length sent covers the three bytes that precede the content as well as the content. With
  // 18 characters it is 21, sent low byte first as 21 and 0.
  const int k = static_cast<int>(content.size()) + 3;
  bytes += QByteArray::fromHex("1b6101");
  bytes += QByteArray::fromHex("1d286b040031413200");
  bytes += QByteArray::fromHex("1d286b03003143");
  bytes += static_cast<char>(moduleSize);
  bytes += QByteArray::fromHex("1d286b0300314530");
  bytes += QByteArray::fromHex("1d286b");
  bytes += static_cast<char>(k % 256);
  bytes += static_cast<char>((k / 256) % 256);
  bytes += QByteArray::fromHex("315030");
  bytes += content;
  bytes += QByteArray::fromHex("1d286b0300315130");
  bytes += QByteArray::fromHex("1b6100");
}

QByteArray PosEscTicket::build(bool autoCut, const Invoice& invoice, const QList<PosItem>& lines, int paperWidth,
                               const PosTicketContext& context) {
  const Geometry g = geometryFor(paperWidth);
  QByteArray bytes;
  Writer out(bytes);
  header(out, QStringLiteral("FACTURA ELECTRONICA"), invoice.accessKey, context, g);
  out.line(QStringLiteral("Factura: ") + invoice.sequential);
  out.line(QStringLiteral("Fecha: ") + date(invoice.emissionDate.toLocalTime()));
  out.line(QStringLiteral("Ambiente: ") + environment(invoice.environment));
  out.line(rule(g.width));
  // The blank values make party fall back to the context's customer, and then to its defaults.
  party(out, {}, {}, {}, context, g);
  items(out, lines, g);
  out.line(rule(g.width));
  out.line(columns(QStringLiteral("SUBTOTAL 15%"), money(invoice.subtotal), g.width));
  out.line(columns(QStringLiteral("SUBTOTAL 0%"), money(invoice.subtotal0), g.width));
  out.line(columns(QStringLiteral("SUBTOTAL NO IVA"), money(invoice.subNoIva), g.width));
  out.line(columns(QStringLiteral("SUBTOTAL EXENTO"), money(invoice.subExemptIva), g.width));
  out.line(columns(QStringLiteral("SUBTOTAL SIN IMP."), money(invoice.totalWithoutTaxes), g.width));
  out.line(columns(QStringLiteral("DESCUENTO"), money(invoice.totalDiscount), g.width));
  out.line(columns(QStringLiteral("IVA"), money(invoice.valueIva), g.width));
  if (invoice.hasIce()) out.line(columns(QStringLiteral("ICE"), money(invoice.valueIce), g.width));
  if (invoice.hasIrbpnr()) out.line(columns(QStringLiteral("IRBPNR"), money(invoice.valueIrbpnr), g.width));
  out.raw("1b4501");
  out.line(columns(QStringLiteral("VALOR A PAGAR"), money(invoice.totalValue), g.width));
  out.raw("1b4500");
  out.line(rule(g.width));
  out.line(QStringLiteral("Forma de Pago: ") + payment(invoice.paymentMethod));
  out.line(QStringLiteral("Plazo max. de Pago: ") + QString::number(invoice.term) + QStringLiteral(" dias"));
  // An observation of exactly "N/A" is treated like a blank one and gets no line.
  if (!invoice.observation.trimmed().isEmpty() && invoice.observation != QLatin1String("N/A")) {
    for (const QString& piece : wrap(QStringLiteral("Obs: ") + invoice.observation, g.width)) out.line(piece);
  }
  footer(bytes, autoCut, g);
  return bytes;
}

QByteArray PosEscTicket::buildDocument(const PosDocumentTicket& document) {
  const Geometry g = geometryFor(document.paperWidth);
  QByteArray bytes;
  Writer out(bytes);
  header(out, document.title, document.accessKey, document.context, g);
  out.line(document.numberLabel + QStringLiteral(": ") + document.number);
  if (!document.emissionDate.trimmed().isEmpty()) out.line(QStringLiteral("Fecha: ") + document.emissionDate.trimmed());
  // Checked for blank first, because environment() would otherwise name the test environment for a
  // document that gives none.
  if (!document.environment.trimmed().isEmpty()) {
    out.line(QStringLiteral("Ambiente: ") + environment(document.environment));
  }
  out.line(rule(g.width));
  party(out, document.partyName, document.partyIdentification, document.partyAddress, document.context, g);
  // Blank entries are dropped before anything is written, so the heading does not appear above an
  // empty section.
  QList<std::pair<QString, QString>> transport;
  for (const auto& [label, value] : document.transport) {
    if (!value.trimmed().isEmpty()) transport.append({label, value.trimmed()});
  }
  if (!transport.isEmpty()) {
    out.line(rule(g.width));
    out.raw("1b4501");
    out.centred(QStringLiteral("TRANSPORTE"));
    out.raw("1b4500");
    for (const auto& [label, value] : transport) {
      for (const QString& piece : wrap(label + QStringLiteral(": ") + value, g.width)) out.line(piece);
    }
  }
  items(out, document.lines, g);
  out.line(rule(g.width));
  out.raw("1b4501");
  // The total arrives as text and is printed as given, unlike the invoice amounts, which money()
  // formats.
  out.line(columns(QStringLiteral("TOTAL"), document.total, g.width));
  out.raw("1b4500");
  out.line(rule(g.width));
  if (!document.reason.trimmed().isEmpty()) {
    for (const QString& piece : wrap(QStringLiteral("Motivo: ") + document.reason.trimmed(), g.width)) out.line(piece);
  }
  if (!document.paymentMethod.trimmed().isEmpty()) {
    out.line(QStringLiteral("Forma de Pago: ") + payment(document.paymentMethod));
  }
  footer(bytes, document.autoCut, g);
  return bytes;
}

QByteArray PosEscTicket::buildTest(bool autoCut, int paperWidth, const QDateTime& now) {
  QByteArray bytes;
  Writer out(bytes);
  // Centring is switched on here and stays on for the whole test ticket, since no line switches it
  // back.
  out.raw("1b401b61011b4501");
  out.line(QStringLiteral("TALLORA"));
  out.raw("1b4500");
  out.line(QStringLiteral("PRUEBA DE IMPRESION"));
  // These widths repeat those of geometryFor and must change together with them.
  out.line(rule(paperWidth == 58 ? 32 : 48));
  out.line(QStringLiteral("Impresora configurada"));
  out.line(QStringLiteral("Papel: ") + QString::number(paperWidth) + QStringLiteral(" mm"));
  out.line(date(now));
  out.line(rule(paperWidth == 58 ? 32 : 48));
  out.line(QStringLiteral("La conexion ESC/POS funciona"));
  out.raw("0a0a0a");
  if (autoCut) out.raw("1d564200");
  return bytes;
}

}  // namespace tallora
