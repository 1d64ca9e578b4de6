#include "features/billing/invoice/application/printing/pos_esc_ticket.h"

#include "core/money/decimal_money.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace tallora {

namespace {

using namespace std::string_view_literals;

// A ticket is built straight into one byte array: every text is folded to
// ASCII bytes once, then wrapped, padded and written as bytes, without a
// QString per line or per cell.

constexpr std::string_view kQrContent = "https://tallora.ec"sv;
constexpr std::string_view kCreditLine = "Power by tallora.ec"sv;
constexpr std::string_view kSlogan = "Facturacion electronica simple"sv;

// ESC/POS commands.
constexpr std::string_view kReset = "\x1b\x40"sv;
constexpr std::string_view kCharacterTable = "\x1b\x74\x00"sv;
constexpr std::string_view kBold = "\x1b\x45\x01"sv;
constexpr std::string_view kPlain = "\x1b\x45\x00"sv;
constexpr std::string_view kCentre = "\x1b\x61\x01"sv;
constexpr std::string_view kLeft = "\x1b\x61\x00"sv;
constexpr std::string_view kFeed = "\x0a\x0a\x0a"sv;
constexpr std::string_view kCut = "\x1d\x56\x42\x00"sv;

struct Geometry {
  int width;
  int quantity;
  int detail;
  int unitPrice;
  int total;
  int qrModule;
};

Geometry geometryFor(int paperWidth) {
  Geometry g = paperWidth == 58 ? Geometry{32, 4, 0, 7, 8, 3} : Geometry{48, 6, 0, 9, 10, 7};
  g.detail = g.width - g.quantity - g.unitPrice - g.total - 3;
  return g;
}

// Below this many characters for the name, a line's amounts go to a row of their own.
constexpr int kNarrowestDetail = 8;

// Text folded to printable ASCII, one byte per UTF-16 unit; most fit on the stack.
using Folded = QVarLengthArray<char, 256>;

// The printable ASCII character a ticket prints for `c`: itself, the letter
// without its accent, or "?".
char asciiOf(char16_t c) {
  // Nearly every character of a ticket is printable ASCII already.
  if (c >= 0x20 && c <= 0x7e) return static_cast<char>(c);
  switch (c) {
    case u'á': return 'a';
    case u'é': return 'e';
    case u'í': return 'i';
    case u'ó': return 'o';
    case u'ú': return 'u';
    case u'Á': return 'A';
    case u'É': return 'E';
    case u'Í': return 'I';
    case u'Ó': return 'O';
    case u'Ú': return 'U';
    case u'ñ': return 'n';
    case u'Ñ': return 'N';
    case u'ü': return 'u';
    case u'Ü': return 'U';
    case u'ç': return 'c';
    case u'Ç': return 'C';
    default: return '?';
  }
}

void append(Folded& out, QStringView text) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  char* at = out.data() + start;
  for (const QChar c : text) *at++ = asciiOf(c.unicode());
}

void append(Folded& out, std::string_view ascii) { out.append(ascii.data(), static_cast<qsizetype>(ascii.size())); }

template <typename... Parts>
Folded folded(const Parts&... parts) {
  Folded out;
  (append(out, parts), ...);
  return out;
}

std::string_view view(const Folded& text) { return {text.data(), static_cast<size_t>(text.size())}; }

// Whole numbers and money as QString::number writes them, into a few bytes.
using Number = QVarLengthArray<char, 32>;

void appendInteger(Number& out, long long value) {
  char digits[24];
  int size = 0;
  unsigned long long rest = value < 0 ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    digits[size++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) out.append('-');
  while (size > 0) out.append(digits[--size]);
}

// Qt's own text of a number, for the rare one the digits below do not cover.
void appendQtText(Number& out, const QString& text) {
  for (const QChar c : text) out.append(asciiOf(c.unicode()));
}

// The amount rounded half up to the cent, with two decimals.
Number money(double value) {
  const double amount = DecimalMoney::roundToCents(value);
  Number out;
  // Below 10^13 a double tells every cent apart: its text is the whole cents
  // with a point before the last two, as QString::number(…, 'f', 2) writes it.
  // Minus zero, huge amounts and non-numbers keep Qt's text.
  if (std::fabs(amount) < 1e13 && !(amount == 0 && std::signbit(amount))) {
    const long long cents = std::llround(std::fabs(amount) * 100);
    if (amount < 0) out.append('-');
    appendInteger(out, cents / 100);
    out.append('.');
    out.append(static_cast<char>('0' + cents % 100 / 10));
    out.append(static_cast<char>('0' + cents % 10));
    return out;
  }
  appendQtText(out, QString::number(amount, 'f', 2));
  return out;
}

// A whole quantity as digits, any other as Qt writes its shortest form (0.333333).
Number quantityText(double quantity) {
  Number out;
  if (std::trunc(quantity) == quantity && std::fabs(quantity) < 1e15) {
    appendInteger(out, static_cast<long long>(quantity));
    return out;
  }
  appendQtText(out, QString::number(quantity, 'g', QLocale::FloatingPointShortest));
  return out;
}

std::string_view view(const Number& text) { return {text.data(), static_cast<size_t>(text.size())}; }

// Calls `each(margin, piece)` for each line of `text` wrapped at blanks to
// `width` (a longer word is cut); lines after the first start with `margin`
// blanks, `indent` clamped to the paper. Blank text gives one empty line.
template <typename Each>
void wrapped(std::string_view text, int width, int indent, Each&& each) {
  const auto notBlank = [](char c) { return c != ' '; };
  const auto first = std::find_if(text.begin(), text.end(), notBlank);
  const auto last = std::find_if(text.rbegin(), text.rend(), notBlank).base();
  std::string_view rest = first < last ? text.substr(first - text.begin(), last - first) : std::string_view();
  if (rest.empty()) {
    each(0, rest);
    return;
  }
  const int margin = std::clamp(indent, 0, width - 1);
  size_t room = static_cast<size_t>(width);
  int lead = 0;
  while (rest.size() > room) {
    // The last blank at or before `room`; a first word longer than the line is cut.
    size_t cut = room;
    while (cut > 0 && rest[cut] != ' ') --cut;
    if (cut == 0) cut = room;
    std::string_view piece = rest.substr(0, cut);
    while (piece.back() == ' ') piece.remove_suffix(1);
    each(lead, piece);
    rest.remove_prefix(cut);
    while (rest.front() == ' ') rest.remove_prefix(1);
    room = static_cast<size_t>(width - margin);
    lead = margin;
  }
  each(lead, rest);
}

// Calls `each(left, blanks, right)` for each line of a label with its value
// flush right: the label wraps, the value stays whole, on the label's last
// line when it fits there.
template <typename Each>
void columnLines(std::string_view label, std::string_view value, int width, Each&& each) {
  std::string_view pending;
  bool hasPending = false;
  wrapped(label, width, 0, [&](int, std::string_view piece) {
    if (hasPending) each(pending, 0, std::string_view());
    pending = piece;
    hasPending = true;
  });
  if (pending.size() + 1 + value.size() <= static_cast<size_t>(width)) {
    each(pending, static_cast<qsizetype>(width - pending.size() - value.size()), value);
    return;
  }
  if (!pending.empty()) each(pending, 0, std::string_view());
  wrapped(value, width, 0, [&](int, std::string_view piece) {
    each(std::string_view(), static_cast<qsizetype>(width) - static_cast<qsizetype>(piece.size()), piece);
  });
}

// The ticket's bytes, written in place into an array grown ahead. Every text
// line is wrapped to the paper; its continuation lines start where the item
// names do.
class Writer {
 public:
  Writer(const Geometry& g, qsizetype expected) : g_(g) { grow(expected); }

  const Geometry& geometry() const { return g_; }

  QByteArray take() {
    bytes_.resize(size_);
    return std::move(bytes_);
  }

  void raw(std::string_view bytes) {
    // An empty view may have no data at all, which memcpy must not be given.
    if (!bytes.empty()) std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  }
  void put(char c) { *room(1) = c; }
  void blanks(qsizetype count) {
    if (count > 0) std::memset(room(static_cast<size_t>(count)), ' ', static_cast<size_t>(count));
  }
  // `text` cut to `width` and padded to it with blanks, on the left when `right`.
  void fitted(std::string_view text, int width, bool right = false) {
    if (width >= 0 && text.size() > static_cast<size_t>(width)) text = text.substr(0, static_cast<size_t>(width));
    const qsizetype pad = width - static_cast<qsizetype>(text.size());
    if (right) blanks(pad);
    raw(text);
    if (!right) blanks(pad);
  }
  void line(std::string_view ascii = {}) {
    raw(ascii);
    put('\n');
  }
  void line(QStringView text) {
    char* at = room(static_cast<size_t>(text.size()));
    for (const QChar c : text) *at++ = asciiOf(c.unicode());
    put('\n');
  }
  void rule() {
    std::memset(room(static_cast<size_t>(g_.width)), '-', static_cast<size_t>(g_.width));
    put('\n');
  }
  template <typename... Parts>
  void text(const Parts&... parts) {
    const Folded all = folded(parts...);
    wrapped(view(all), g_.width, g_.quantity + 1, [this](int margin, std::string_view piece) {
      blanks(margin);
      line(piece);
    });
  }
  template <typename... Parts>
  void centred(const Parts&... parts) {
    const Folded all = folded(parts...);
    wrapped(view(all), g_.width, 0, [this](int margin, std::string_view piece) {
      raw(kCentre);
      blanks(margin);
      line(piece);
      raw(kLeft);
    });
  }
  // A label and its amount flush right.
  void columns(std::string_view label, std::string_view value) {
    columnLines(label, value, g_.width, [this](std::string_view left, qsizetype count, std::string_view right) {
      raw(left);
      blanks(count);
      line(right);
    });
  }

 private:
  char* room(size_t count) {
    if (size_ + static_cast<qsizetype>(count) > capacity_) grow(std::max(2 * capacity_, size_ + static_cast<qsizetype>(count)));
    char* at = data_ + size_;
    size_ += static_cast<qsizetype>(count);
    return at;
  }
  void grow(qsizetype capacity) {
    bytes_.resize(capacity);
    data_ = bytes_.data();
    capacity_ = capacity;
  }

  const Geometry& g_;
  QByteArray bytes_;
  char* data_ = nullptr;
  qsizetype size_ = 0;
  qsizetype capacity_ = 0;
};

struct Cells {
  int quantity;
  int detail;
  int unitPrice;
  int total;
};

void tableRow(Writer& out, std::string_view quantity, std::string_view detail, std::string_view unitPrice,
              std::string_view total, const Cells& cells) {
  out.fitted(quantity, cells.quantity, true);
  out.put(' ');
  out.fitted(detail, cells.detail);
  out.put(' ');
  out.fitted(unitPrice, cells.unitPrice, true);
  out.put(' ');
  out.fitted(total, cells.total, true);
  out.put('\n');
}

Cells standardCells(const Geometry& g) { return {g.quantity, g.detail, g.unitPrice, g.total}; }

// One sale line. A number never loses a digit: one wider than its cell takes
// the room from the name, and when too little would be left for the name (or
// one of its words would be cut) the amounts go to a row of their own below it.
void itemRows(Writer& out, const PosItem& item) {
  const Geometry& g = out.geometry();
  const Number quantityDigits = quantityText(item.quantity);
  const Number unitPriceDigits = money(item.unitPrice);
  const Number totalDigits = money(DecimalMoney::lineTotal(item.quantity, item.unitPrice));
  const std::string_view quantity = view(quantityDigits);
  const std::string_view unitPrice = view(unitPriceDigits);
  const std::string_view total = view(totalDigits);
  const auto widest = [](int cell, std::string_view text) { return std::max(cell, static_cast<int>(text.size())); };
  Cells cells{widest(g.quantity, quantity), 0, widest(g.unitPrice, unitPrice), widest(g.total, total)};
  cells.detail = g.width - cells.quantity - cells.unitPrice - cells.total - 3;
  const Folded nameText = folded(QStringView(item.name));
  const std::string_view name = view(nameText);
  // A narrowed name column must not cut a word the usual one would keep whole.
  int longestWord = 0;
  for (size_t at = 0; at < name.size();) {
    const size_t end = std::min(name.find(' ', at), name.size());
    longestWord = std::max(longestWord, static_cast<int>(std::min<size_t>(end - at, static_cast<size_t>(g.detail))));
    at = end + 1;
  }
  if (cells.detail >= kNarrowestDetail && longestWord <= cells.detail) {
    bool first = true;
    wrapped(name, cells.detail, 0, [&](int, std::string_view piece) {
      if (first) {
        tableRow(out, quantity, piece, unitPrice, total, cells);
      } else {
        tableRow(out, {}, piece, {}, {}, cells);
      }
      first = false;
    });
    return;
  }
  const int nameWidth = std::max(1, g.width - cells.quantity - 1);
  bool first = true;
  wrapped(name, nameWidth, 0, [&](int, std::string_view piece) {
    out.fitted(first ? quantity : std::string_view(), cells.quantity, true);
    out.put(' ');
    out.fitted(piece, nameWidth);
    out.put('\n');
    first = false;
  });
  const int amounts = cells.unitPrice + 1 + cells.total;
  if (amounts <= g.width) {
    out.blanks(g.width - amounts);
    out.fitted(unitPrice, cells.unitPrice, true);
    out.put(' ');
    out.fitted(total, cells.total, true);
    out.put('\n');
    return;
  }
  for (const std::string_view amount : {unitPrice, total}) {
    wrapped(amount, g.width, 0, [&](int, std::string_view piece) {
      out.fitted(piece, g.width, true);
      out.put('\n');
    });
  }
}

QStringView businessName(const PosTicketContext& context) {
  if (!context.taxpayer) return u"TALLORA";
  const QStringView tradeName = QStringView(context.taxpayer->tradeName).trimmed();
  if (!tradeName.isEmpty()) return tradeName;
  const QStringView socialReason = QStringView(context.taxpayer->socialReason).trimmed();
  if (!socialReason.isEmpty()) return socialReason;
  return u"TALLORA";
}

// Steps shared by both tickets: title, company, access key.
void header(Writer& out, QStringView title, QStringView accessKey, const PosTicketContext& context) {
  out.raw(kReset);
  out.raw(kCharacterTable);
  out.raw(kBold);
  out.centred(title);
  out.line();
  out.raw(kPlain);
  if (context.taxpayer) out.centred("RUC: "sv, QStringView(context.taxpayer->ruc));
  out.centred(businessName(context));
  if (context.taxpayer) {
    out.centred(QStringView(context.taxpayer->matrixAddress));
    const QStringView email = QStringView(context.taxpayer->email).trimmed();
    if (!email.isEmpty()) out.centred(email);
  }
  out.line();
  out.raw(kBold);
  out.centred("CLAVE DE ACCESO"sv);
  out.raw(kPlain);
  out.centred(accessKey);
  out.line();
}

// The buyer's lines: the given value when not blank, else the customer's, else the default.
void party(Writer& out, QStringView name, QStringView identification, QStringView address,
           const PosTicketContext& context) {
  const auto pick = [&context](QStringView given, QString Customer::*field, QStringView fallback) -> QStringView {
    if (!given.trimmed().isEmpty()) return given.trimmed();
    if (context.customer && !QStringView(context.customer.value().*field).trimmed().isEmpty()) {
      return context.customer.value().*field;
    }
    return fallback;
  };
  out.text("Cliente: "sv, pick(name, &Customer::name, u"Consumidor final"));
  out.text("Identificacion: "sv, pick(identification, &Customer::identification, u"9999999999999"));
  if (address.trimmed().isEmpty() && context.unknown.customerAddress) return;
  out.text("Direccion: "sv, pick(address, &Customer::address, u"N/A"));
}

void items(Writer& out, const QList<PosItem>& lines) {
  out.rule();
  tableRow(out, "C"sv, "DETALLE"sv, "P.UNI"sv, "P.TOTAL"sv, standardCells(out.geometry()));
  out.rule();
  for (const PosItem& item : lines) itemRows(out, item);
}

void qr(Writer& out) {
  const int k = static_cast<int>(kQrContent.size()) + 3;
  out.raw(kCentre);
  out.raw("\x1d\x28\x6b\x04\x00\x31\x41\x32\x00"sv);
  out.raw("\x1d\x28\x6b\x03\x00\x31\x43"sv);
  out.put(static_cast<char>(out.geometry().qrModule));
  out.raw("\x1d\x28\x6b\x03\x00\x31\x45\x30"sv);
  out.raw("\x1d\x28\x6b"sv);
  out.put(static_cast<char>(k % 256));
  out.put(static_cast<char>((k / 256) % 256));
  out.raw("\x31\x50\x30"sv);
  out.raw(kQrContent);
  out.raw("\x1d\x28\x6b\x03\x00\x31\x51\x30"sv);
  out.raw(kLeft);
}

void footer(Writer& out, bool autoCut) {
  out.line();
  qr(out);
  out.line();
  out.centred(kCreditLine);
  out.centred(kSlogan);
  out.line();
  out.centred("--- Gracias por su compra ---"sv);
  out.line();
  out.raw(kFeed);
  if (autoCut) out.raw(kCut);
}

// Room for the ticket's bytes: the fixed parts and two lines an item.
qsizetype expectedSize(const Geometry& g, qsizetype lines) { return 2048 + lines * 2 * (g.width + 1); }

// dd/MM/yyyy HH:mm of the date-time's own fields.
QString dateText(const QDateTime& dateTime) {
  const QDate d = dateTime.date();
  const QTime t = dateTime.time();
  return QStringLiteral("%1/%2/%3 %4:%5")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(d.month(), 2, 10, QLatin1Char('0'))
      .arg(d.year())
      .arg(t.hour(), 2, 10, QLatin1Char('0'))
      .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QStringView environmentName(QStringView code) {
  return code.trimmed() == u"2" ? QStringView(u"Produccion") : QStringView(u"Pruebas");
}

QStringView paymentName(QStringView method) {
  return method.trimmed() == u"01" ? QStringView(u"EFECTIVO") : method.trimmed();
}

}  // namespace

QString PosEscTicket::ascii(const QString& text) {
  const Folded bytes = folded(QStringView(text));
  return QString::fromLatin1(bytes.data(), bytes.size());
}

QStringList PosEscTicket::columns(const QString& label, const QString& value, int width) {
  QStringList lines;
  const Folded labelText = folded(QStringView(label));
  const Folded valueText = folded(QStringView(value));
  columnLines(view(labelText), view(valueText), width, [&lines](std::string_view left, qsizetype count, std::string_view right) {
    lines << QString::fromLatin1(left.data(), static_cast<qsizetype>(left.size())) + QString(std::max<qsizetype>(count, 0), u' ') +
                 QString::fromLatin1(right.data(), static_cast<qsizetype>(right.size()));
  });
  return lines;
}

QStringList PosEscTicket::wrap(const QString& text, int width, int indent) {
  QStringList lines;
  const Folded bytes = folded(QStringView(text));
  wrapped(view(bytes), width, indent, [&lines](int margin, std::string_view piece) {
    lines << QString(margin, u' ') + QString::fromLatin1(piece.data(), static_cast<qsizetype>(piece.size()));
  });
  return lines;
}

QString PosEscTicket::environment(const QString& code) { return environmentName(code).toString(); }

QString PosEscTicket::payment(const QString& method) { return paymentName(method).toString(); }

QByteArray PosEscTicket::build(bool autoCut, const Invoice& invoice, const QList<PosItem>& lines, int paperWidth,
                               const PosTicketContext& context) {
  const Geometry g = geometryFor(paperWidth);
  Writer out(g, expectedSize(g, lines.size()));
  header(out, u"FACTURA ELECTRONICA", invoice.accessKey, context);
  out.text("Factura: "sv, QStringView(invoice.sequential));
  // A UTC instant prints in local time; a date sent with its offset prints the
  // wall time the server wrote, whatever this machine's zone.
  const QDateTime& emitted = invoice.emissionDate;
  out.text("Fecha: "sv, dateText(emitted.timeSpec() == Qt::UTC ? emitted.toLocalTime() : emitted));
  out.text("Ambiente: "sv, environmentName(invoice.environment));
  out.rule();
  party(out, {}, {}, {}, context);
  items(out, lines);
  out.rule();
  if (!context.unknown.ivaSubtotal) out.columns("SUBTOTAL 15%"sv, view(money(invoice.subtotal)));
  out.columns("SUBTOTAL 0%"sv, view(money(invoice.subtotal0)));
  out.columns("SUBTOTAL NO IVA"sv, view(money(invoice.subNoIva)));
  out.columns("SUBTOTAL EXENTO"sv, view(money(invoice.subExemptIva)));
  out.columns("SUBTOTAL SIN IMP."sv, view(money(invoice.totalWithoutTaxes)));
  out.columns("DESCUENTO"sv, view(money(invoice.totalDiscount)));
  out.columns("IVA"sv, view(money(invoice.valueIva)));
  if (invoice.hasIce()) out.columns("ICE"sv, view(money(invoice.valueIce)));
  if (invoice.hasIrbpnr()) out.columns("IRBPNR"sv, view(money(invoice.valueIrbpnr)));
  out.raw(kBold);
  out.columns("VALOR A PAGAR"sv, view(money(invoice.totalValue)));
  out.raw(kPlain);
  out.rule();
  out.text("Forma de Pago: "sv, paymentName(invoice.paymentMethod));
  if (!context.unknown.term) {
    Number term;
    appendInteger(term, invoice.term);
    out.text("Plazo max. de Pago: "sv, view(term), " dias"sv);
  }
  if (!QStringView(invoice.observation).trimmed().isEmpty() && invoice.observation != QLatin1String("N/A")) {
    out.text("Obs: "sv, QStringView(invoice.observation));
  }
  footer(out, autoCut);
  return out.take();
}

QByteArray PosEscTicket::buildDocument(const PosDocumentTicket& document) {
  const Geometry g = geometryFor(document.paperWidth);
  Writer out(g, expectedSize(g, document.lines.size()));
  header(out, document.title, document.accessKey, document.context);
  out.text(QStringView(document.numberLabel), ": "sv, QStringView(document.number));
  const QStringView emissionDate = QStringView(document.emissionDate).trimmed();
  if (!emissionDate.isEmpty()) out.text("Fecha: "sv, emissionDate);
  if (!QStringView(document.environment).trimmed().isEmpty()) {
    out.text("Ambiente: "sv, environmentName(document.environment));
  }
  out.rule();
  party(out, document.partyName, document.partyIdentification, document.partyAddress, document.context);
  QList<std::pair<QStringView, QStringView>> transport;
  for (const auto& [label, value] : document.transport) {
    const QStringView given = QStringView(value).trimmed();
    if (!given.isEmpty()) transport.append({label, given});
  }
  if (!transport.isEmpty()) {
    out.rule();
    out.raw(kBold);
    out.centred("TRANSPORTE"sv);
    out.raw(kPlain);
    for (const auto& [label, value] : transport) out.text(label, ": "sv, value);
  }
  items(out, document.lines);
  out.rule();
  out.raw(kBold);
  const Folded total = folded(QStringView(document.total));
  out.columns("TOTAL"sv, view(total));
  out.raw(kPlain);
  out.rule();
  const QStringView reason = QStringView(document.reason).trimmed();
  if (!reason.isEmpty()) out.text("Motivo: "sv, reason);
  if (!QStringView(document.paymentMethod).trimmed().isEmpty()) {
    out.text("Forma de Pago: "sv, paymentName(document.paymentMethod));
  }
  footer(out, document.autoCut);
  return out.take();
}

QByteArray PosEscTicket::buildTest(bool autoCut, int paperWidth, const QDateTime& now) {
  const Geometry g = geometryFor(paperWidth);
  Writer out(g, 512);
  out.raw("\x1b\x40\x1b\x61\x01\x1b\x45\x01"sv);
  out.line("TALLORA"sv);
  out.raw(kPlain);
  out.line("PRUEBA DE IMPRESION"sv);
  out.rule();
  out.line("Impresora configurada"sv);
  Number paper;
  appendInteger(paper, paperWidth);
  out.raw("Papel: "sv);
  out.raw(view(paper));
  out.line(" mm"sv);
  out.line(QStringView(dateText(now)));
  out.rule();
  out.line("La conexion ESC/POS funciona"sv);
  out.raw(kFeed);
  if (autoCut) out.raw(kCut);
  return out.take();
}

}  // namespace tallora
