#include "features/billing/invoice/application/printing/pos_esc_ticket.h"

#include "core/money/decimal_money.h"

#include <QLocale>

#include <cmath>

namespace tallora {

const QString PosEscTicket::kQrContent = QStringLiteral("https://tallora.ec");
const QString PosEscTicket::kCreditLine = QStringLiteral("Power by tallora.ec");
const QString PosEscTicket::kSlogan = QStringLiteral("Facturacion electronica simple");

namespace {

struct Geometry {
  int width;
  int quantity;
  int detail;
  int unitPrice;
  int total;
  int qrModule;
};

Geometry geometryFor(int paperWidth) {
  const Geometry geometry = paperWidth == 58 ? Geometry{32, 4, 0, 7, 8, 3} : Geometry{48, 6, 0, 9, 10, 7};
  Geometry g = geometry;
  g.detail = g.width - g.quantity - g.unitPrice - g.total - 3;
  return g;
}

// Below this many characters for the name, a line's amounts go to a row of their own.
constexpr int kNarrowestDetail = 8;

// The ways the builders write. Every text line is wrapped to the paper; its
// continuation lines start where the item names do.
class Writer {
 public:
  Writer(QByteArray& bytes, const Geometry& g) : bytes_(bytes), g_(g) {}
  void raw(const char* hex) { bytes_ += QByteArray::fromHex(hex); }
  void line(const QString& text = {}) {
    bytes_ += PosEscTicket::encode(text);
    bytes_ += '\n';
  }
  void text(const QString& text) {
    for (const QString& piece : PosEscTicket::wrap(text, g_.width, g_.quantity + 1)) line(piece);
  }
  void centred(const QString& text) {
    for (const QString& piece : PosEscTicket::wrap(text, g_.width)) {
      raw("1b6101");
      line(piece);
      raw("1b6100");
    }
  }
  // A label and its amount flush right.
  void columns(const QString& label, const QString& value) {
    for (const QString& piece : PosEscTicket::columns(label, value, g_.width)) line(piece);
  }

 private:
  QByteArray& bytes_;
  const Geometry& g_;
};

QString money(double value) { return QString::number(DecimalMoney::roundToCents(value), 'f', 2); }

QString quantityText(double quantity) {
  if (std::trunc(quantity) == quantity && std::fabs(quantity) < 1e15) {
    return QString::number(static_cast<qlonglong>(quantity));
  }
  return QString::number(quantity, 'g', QLocale::FloatingPointShortest);
}

struct Cells {
  int quantity;
  int detail;
  int unitPrice;
  int total;
};

QString tableRow(const QString& quantity, const QString& detail, const QString& unitPrice, const QString& total,
                 const Cells& cells) {
  return PosEscTicket::fit(quantity, cells.quantity, true) + u' ' + PosEscTicket::fit(detail, cells.detail) + u' ' +
         PosEscTicket::fit(unitPrice, cells.unitPrice, true) + u' ' + PosEscTicket::fit(total, cells.total, true);
}

Cells standardCells(const Geometry& g) { return {g.quantity, g.detail, g.unitPrice, g.total}; }

// One sale line. A number never loses a digit: one wider than its cell takes
// the room from the name, and when too little would be left for the name (or
// one of its words would be cut) the amounts go to a row of their own below it.
void itemRows(Writer& out, const PosItem& item, const Geometry& g) {
  const QString quantity = quantityText(item.quantity);
  const QString unitPrice = money(item.unitPrice);
  const QString total = money(DecimalMoney::lineTotal(item.quantity, item.unitPrice));
  const auto widest = [](int cell, const QString& text) { return std::max(cell, static_cast<int>(text.size())); };
  Cells cells{widest(g.quantity, quantity), 0, widest(g.unitPrice, unitPrice), widest(g.total, total)};
  cells.detail = g.width - cells.quantity - cells.unitPrice - cells.total - 3;
  // A narrowed name column must not cut a word the usual one would keep whole.
  qsizetype longestWord = 0;
  for (const QString& word : PosEscTicket::ascii(item.name).split(u' ', Qt::SkipEmptyParts)) {
    longestWord = std::max(longestWord, std::min<qsizetype>(word.size(), g.detail));
  }
  if (cells.detail >= kNarrowestDetail && longestWord <= cells.detail) {
    const QStringList pieces = PosEscTicket::wrap(item.name, cells.detail);
    out.line(tableRow(quantity, pieces.value(0), unitPrice, total, cells));
    for (qsizetype i = 1; i < pieces.size(); ++i) out.line(tableRow({}, pieces[i], {}, {}, cells));
    return;
  }
  const int nameWidth = std::max(1, g.width - cells.quantity - 1);
  const QStringList pieces = PosEscTicket::wrap(item.name, nameWidth);
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    out.line(PosEscTicket::fit(i == 0 ? quantity : QString(), cells.quantity, true) + u' ' +
             PosEscTicket::fit(pieces[i], nameWidth));
  }
  const QString amounts = PosEscTicket::fit(unitPrice, cells.unitPrice, true) + u' ' + PosEscTicket::fit(total, cells.total, true);
  if (amounts.size() <= g.width) {
    out.line(PosEscTicket::fit(amounts, g.width, true));
    return;
  }
  for (const QString& amount : {unitPrice, total}) {
    for (const QString& piece : PosEscTicket::wrap(amount, g.width)) out.line(PosEscTicket::fit(piece, g.width, true));
  }
}

QString businessName(const PosTicketContext& context) {
  if (!context.taxpayer) return QStringLiteral("TALLORA");
  if (!context.taxpayer->tradeName.trimmed().isEmpty()) return context.taxpayer->tradeName.trimmed();
  if (!context.taxpayer->socialReason.trimmed().isEmpty()) return context.taxpayer->socialReason.trimmed();
  return QStringLiteral("TALLORA");
}

// Steps shared by both tickets: title, company, access key.
void header(Writer& out, const QString& title, const QString& accessKey, const PosTicketContext& context) {
  out.raw("1b40");
  out.raw("1b7400");
  out.raw("1b4501");
  out.centred(title);
  out.line();
  out.raw("1b4500");
  if (context.taxpayer) out.centred(QStringLiteral("RUC: ") + context.taxpayer->ruc);
  out.centred(businessName(context));
  if (context.taxpayer) {
    out.centred(context.taxpayer->matrixAddress);
    const QString email = context.taxpayer->email.trimmed();
    if (!email.isEmpty()) out.centred(email);
  }
  out.line();
  out.raw("1b4501");
  out.centred(QStringLiteral("CLAVE DE ACCESO"));
  out.raw("1b4500");
  out.centred(accessKey);
  out.line();
}

// The buyer's lines: the given value when not blank, else the customer's, else the default.
void party(Writer& out, const QString& name, const QString& identification, const QString& address,
           const PosTicketContext& context) {
  const auto pick = [&context](const QString& given, QString Customer::*field, const QString& fallback) {
    if (!given.trimmed().isEmpty()) return given.trimmed();
    if (context.customer && !(context.customer.value().*field).trimmed().isEmpty()) {
      return context.customer.value().*field;
    }
    return fallback;
  };
  out.text(QStringLiteral("Cliente: ") + pick(name, &Customer::name, QStringLiteral("Consumidor final")));
  out.text(QStringLiteral("Identificacion: ") +
           pick(identification, &Customer::identification, QStringLiteral("9999999999999")));
  if (address.trimmed().isEmpty() && context.unknown.customerAddress) return;
  out.text(QStringLiteral("Direccion: ") + pick(address, &Customer::address, QStringLiteral("N/A")));
}

void items(Writer& out, const QList<PosItem>& lines, const Geometry& g) {
  out.line(PosEscTicket::rule(g.width));
  out.line(tableRow(QStringLiteral("C"), QStringLiteral("DETALLE"), QStringLiteral("P.UNI"), QStringLiteral("P.TOTAL"),
                    standardCells(g)));
  out.line(PosEscTicket::rule(g.width));
  for (const PosItem& item : lines) itemRows(out, item, g);
}

void footer(QByteArray& bytes, bool autoCut, const Geometry& g) {
  Writer out(bytes, g);
  out.line();
  PosEscTicket::qr(bytes, g.qrModule);
  out.line();
  out.centred(PosEscTicket::kCreditLine);
  out.centred(PosEscTicket::kSlogan);
  out.line();
  out.centred(QStringLiteral("--- Gracias por su compra ---"));
  out.line();
  out.raw("0a0a0a");
  if (autoCut) out.raw("1d564200");
}

}  // namespace

namespace {

// The printable ASCII character a ticket prints for `c`: itself, the letter
// without its accent, or "?".
char16_t asciiOf(QChar c) {
  // Nearly every character of a ticket is printable ASCII already.
  if (c.unicode() >= 0x20 && c.unicode() <= 0x7e) return c.unicode();
  static const QString from = QStringLiteral("áéíóúÁÉÍÓÚñÑüÜçÇ");
  static const QString to = QStringLiteral("aeiouAEIOUnNuUcC");
  const qsizetype index = c.unicode() < 0x80 ? -1 : from.indexOf(c);
  return index >= 0 ? to[index].unicode() : u'?';
}

}  // namespace

QString PosEscTicket::ascii(const QString& text) {
  QString folded(text.size(), Qt::Uninitialized);
  QChar* out = folded.data();
  for (const QChar c : text) *out++ = QChar(asciiOf(c));
  return folded;
}

QByteArray PosEscTicket::encode(const QString& text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  for (const QChar c : text) *out++ = static_cast<char>(asciiOf(c));
  return bytes;
}

QString PosEscTicket::fit(const QString& text, int width, bool right) {
  const QString cut = text.left(width);
  return right ? cut.rightJustified(width, u' ') : cut.leftJustified(width, u' ');
}

QStringList PosEscTicket::columns(const QString& label, const QString& value, int width) {
  // The label wraps; the amount stays whole, on the label's last line when it fits there.
  QStringList lines = wrap(label, width, 0);
  const QString last = lines.takeLast();
  if (last.size() + 1 + value.size() <= width) {
    lines << last + QString(width - last.size() - value.size(), u' ') + value;
    return lines;
  }
  if (!last.isEmpty()) lines << last;
  for (const QString& piece : wrap(value, width)) lines << fit(piece, width, true);
  return lines;
}

QStringList PosEscTicket::wrap(const QString& text, int width, int indent) {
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
  const QString margin(std::clamp(indent, 0, width - 1), u' ');
  qsizetype room = width;
  while (rest.size() > room) {
    qsizetype cut = rest.lastIndexOf(u' ', room);
    if (cut <= 0) cut = room;
    lines << (lines.isEmpty() ? QString() : margin) + trimEnd(rest.left(cut));
    rest = trimStart(rest.mid(cut));
    room = width - margin.size();
  }
  lines << (lines.isEmpty() ? QString() : margin) + rest;
  return lines;
}

QString PosEscTicket::environment(const QString& code) {
  return code.trimmed() == QLatin1String("2") ? QStringLiteral("Produccion") : QStringLiteral("Pruebas");
}

QString PosEscTicket::payment(const QString& method) {
  return method.trimmed() == QLatin1String("01") ? QStringLiteral("EFECTIVO") : method.trimmed();
}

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
  Writer out(bytes, g);
  header(out, QStringLiteral("FACTURA ELECTRONICA"), invoice.accessKey, context);
  out.text(QStringLiteral("Factura: ") + invoice.sequential);
  // A UTC instant prints in local time; a date sent with its offset prints the
  // wall time the server wrote, whatever this machine's zone.
  const QDateTime& emitted = invoice.emissionDate;
  out.text(QStringLiteral("Fecha: ") + date(emitted.timeSpec() == Qt::UTC ? emitted.toLocalTime() : emitted));
  out.text(QStringLiteral("Ambiente: ") + environment(invoice.environment));
  out.line(rule(g.width));
  party(out, {}, {}, {}, context);
  items(out, lines, g);
  out.line(rule(g.width));
  if (!context.unknown.ivaSubtotal) out.columns(QStringLiteral("SUBTOTAL 15%"), money(invoice.subtotal));
  out.columns(QStringLiteral("SUBTOTAL 0%"), money(invoice.subtotal0));
  out.columns(QStringLiteral("SUBTOTAL NO IVA"), money(invoice.subNoIva));
  out.columns(QStringLiteral("SUBTOTAL EXENTO"), money(invoice.subExemptIva));
  out.columns(QStringLiteral("SUBTOTAL SIN IMP."), money(invoice.totalWithoutTaxes));
  out.columns(QStringLiteral("DESCUENTO"), money(invoice.totalDiscount));
  out.columns(QStringLiteral("IVA"), money(invoice.valueIva));
  if (invoice.hasIce()) out.columns(QStringLiteral("ICE"), money(invoice.valueIce));
  if (invoice.hasIrbpnr()) out.columns(QStringLiteral("IRBPNR"), money(invoice.valueIrbpnr));
  out.raw("1b4501");
  out.columns(QStringLiteral("VALOR A PAGAR"), money(invoice.totalValue));
  out.raw("1b4500");
  out.line(rule(g.width));
  out.text(QStringLiteral("Forma de Pago: ") + payment(invoice.paymentMethod));
  if (!context.unknown.term) {
    out.text(QStringLiteral("Plazo max. de Pago: ") + QString::number(invoice.term) + QStringLiteral(" dias"));
  }
  if (!invoice.observation.trimmed().isEmpty() && invoice.observation != QLatin1String("N/A")) {
    out.text(QStringLiteral("Obs: ") + invoice.observation);
  }
  footer(bytes, autoCut, g);
  return bytes;
}

QByteArray PosEscTicket::buildDocument(const PosDocumentTicket& document) {
  const Geometry g = geometryFor(document.paperWidth);
  QByteArray bytes;
  Writer out(bytes, g);
  header(out, document.title, document.accessKey, document.context);
  out.text(document.numberLabel + QStringLiteral(": ") + document.number);
  if (!document.emissionDate.trimmed().isEmpty()) out.text(QStringLiteral("Fecha: ") + document.emissionDate.trimmed());
  if (!document.environment.trimmed().isEmpty()) {
    out.text(QStringLiteral("Ambiente: ") + environment(document.environment));
  }
  out.line(rule(g.width));
  party(out, document.partyName, document.partyIdentification, document.partyAddress, document.context);
  QList<std::pair<QString, QString>> transport;
  for (const auto& [label, value] : document.transport) {
    if (!value.trimmed().isEmpty()) transport.append({label, value.trimmed()});
  }
  if (!transport.isEmpty()) {
    out.line(rule(g.width));
    out.raw("1b4501");
    out.centred(QStringLiteral("TRANSPORTE"));
    out.raw("1b4500");
    for (const auto& [label, value] : transport) out.text(label + QStringLiteral(": ") + value);
  }
  items(out, document.lines, g);
  out.line(rule(g.width));
  out.raw("1b4501");
  out.columns(QStringLiteral("TOTAL"), document.total);
  out.raw("1b4500");
  out.line(rule(g.width));
  if (!document.reason.trimmed().isEmpty()) out.text(QStringLiteral("Motivo: ") + document.reason.trimmed());
  if (!document.paymentMethod.trimmed().isEmpty()) {
    out.text(QStringLiteral("Forma de Pago: ") + payment(document.paymentMethod));
  }
  footer(bytes, document.autoCut, g);
  return bytes;
}

QByteArray PosEscTicket::buildTest(bool autoCut, int paperWidth, const QDateTime& now) {
  const Geometry g = geometryFor(paperWidth);
  QByteArray bytes;
  Writer out(bytes, g);
  out.raw("1b401b61011b4501");
  out.line(QStringLiteral("TALLORA"));
  out.raw("1b4500");
  out.line(QStringLiteral("PRUEBA DE IMPRESION"));
  out.line(rule(g.width));
  out.line(QStringLiteral("Impresora configurada"));
  out.line(QStringLiteral("Papel: ") + QString::number(paperWidth) + QStringLiteral(" mm"));
  out.line(date(now));
  out.line(rule(g.width));
  out.line(QStringLiteral("La conexion ESC/POS funciona"));
  out.raw("0a0a0a");
  if (autoCut) out.raw("1d564200");
  return bytes;
}

}  // namespace tallora
