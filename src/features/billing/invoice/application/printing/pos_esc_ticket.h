#pragma once

#include "features/billing/invoice/application/printing/pos_ticket_context.h"
#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tallora {

// The inputs of another electronic document's ticket (credit note,
// withholding, remission guide...). Dates and totals come formatted.
struct PosDocumentTicket {
  QString accessKey;
  bool autoCut = true;
  QString title;
  QString emissionDate;
  QString environment;
  QList<PosItem> lines;
  QString number;
  QString numberLabel;
  int paperWidth = 80;
  QString partyAddress;
  QString partyIdentification;
  QString partyName;
  QString paymentMethod;
  QString reason;
  PosTicketContext context;
  QString total;
  // Label and value, printed in this order.
  QList<std::pair<QString, QString>> transport;
};

// The raw ESC/POS bytes of a receipt ticket for 58 mm paper (32 characters a
// line) or any other width (48). All text is folded to printable ASCII and no
// line is wider than the paper; amounts are never cut.
//   const QByteArray ticket = PosEscTicket::build(true, invoice, lines, 80, context);
class PosEscTicket {
 public:
  // The invoice's date prints as the server wrote it; a UTC one ("…Z") in local time.
  static QByteArray build(bool autoCut, const Invoice& invoice, const QList<PosItem>& lines, int paperWidth,
                          const PosTicketContext& context);
  static QByteArray buildDocument(const PosDocumentTicket& document);
  static QByteArray buildTest(bool autoCut, int paperWidth, const QDateTime& now = QDateTime::currentDateTime());

  // The helpers, public for their tests.
  // Folded to printable ASCII: a letter without its accent, any other
  // character outside ASCII (or a control character) "?".
  static QString ascii(const QString& text);
  // The label, then the value flush right: one line when both fit, else the
  // label wrapped and the value whole on a line of its own.
  static QStringList columns(const QString& label, const QString& value, int width);
  // Folded, then wrapped at blanks (a longer word is cut); lines after the
  // first start with `indent` blanks.
  static QStringList wrap(const QString& text, int width, int indent = 0);
  static QString environment(const QString& code);
  static QString payment(const QString& method);
};

}  // namespace tallora
