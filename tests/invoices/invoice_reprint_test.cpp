/*
 * Builds a ticket from a server-style invoice detail in JSON and checks its text. A complete
 * detail is parsed, turned into a reprint and rendered to printer bytes, which are then searched
 * as a string. The test first confirms the lines a full detail yields, then spoils one field at a
 * time and expects that field's line to vanish while the rest of the ticket stays.
 */
#include "features/billing/invoice/application/printing/invoice_reprint.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// A detail as the server reads it back, with every fact the ticket needs.
QJsonObject fullDetail() {
  return QJsonObject{{"id", "f0000001-0000-4000-8000-000000000001"},
                     {"customerName", "Lucía Mora"},
                     {"customerIdentification", "0912345678"},
                     {"customerAddress", "Av. 9 de Octubre 100"},
                     {"sequential", "001-002-000000153"},
                     {"accessKey", "1512202601179001234500110010020000001541234567812"},
                     {"environment", "PRUEBAS"},
                     {"status", "AUTORIZADO"},
                     {"paymentMethod", "EFECTIVO"},
                     {"term", 30},
                     {"emissionDate", "2026-12-15T10:00:00-05:00"},
                     {"subtotal", 10.0},
                     {"totalWithoutTaxes", 12.0},
                     {"subtotal0", 2.0},
                     {"iva", 1.5},
                     {"totalValue", 13.5},
                     {"items", QJsonArray{QJsonObject{{"productId", "p1"}, {"code", "A1"}, {"name", "Café"},
                                                      {"quantity", 2}, {"unitPrice", 5.0}, {"subtotal", 10.0}}}}};
}

QString ticketOf(const QJsonObject& json) {
  // No taxpayer is supplied, so the ticket rests on the detail alone.
  const InvoiceReprint reprint = InvoiceReprint::fromDetail(InvoiceDetail::fromJson(json), std::nullopt);
  // Latin-1 maps each byte to one character, so printer control bytes cannot break the decoding
  // and plain substring searches work.
  return QString::fromLatin1(PosEscTicket::build(false, reprint.invoice, reprint.items, 80, reprint.context));
}

// The facts a reprint takes from the detail print as read; a fact the detail
// does not carry leaves its line off rather than printing 0 or "N/A".
TEST(InvoiceReprint, PrintsTheDetailsFactsAndLeavesOffWhatItLacks) {
  const QString full = ticketOf(fullDetail());
  EXPECT_TRUE(full.contains("Direccion: Av. 9 de Octubre 100")) << full.toStdString();
  EXPECT_TRUE(full.contains("Plazo max. de Pago: 30 dias"));
  // The padding before the amount may vary and the dollar sign is optional, but 10.0 must print
  // with two decimals.
  EXPECT_TRUE(full.contains(QRegularExpression("SUBTOTAL 15% +\\$?10\\.00")));

  // Undefined stands for an absent key; the other values are present but null, blank or of the
  // wrong type, such as a word for the numeric term.
  const struct {
    const char* key;
    QJsonValue value;
    const char* lineOff;
  } cases[] = {
      {"customerAddress", QJsonValue::Undefined, "Direccion:"},
      {"customerAddress", QJsonValue::Null, "Direccion:"},
      {"customerAddress", "  ", "Direccion:"},
      {"term", QJsonValue::Undefined, "Plazo max. de Pago"},
      {"term", "treinta", "Plazo max. de Pago"},
      {"subtotal", QJsonValue::Undefined, "SUBTOTAL 15%"},
      {"subtotal", QJsonValue::Null, "SUBTOTAL 15%"},
  };
  for (const auto& c : cases) {
    // A fresh detail for each case keeps one case's change out of the next.
    QJsonObject json = fullDetail();
    if (c.value.isUndefined()) {
      json.remove(QLatin1String(c.key));
    } else {
      json.insert(QLatin1String(c.key), c.value);
    }
    const QString ticket = ticketOf(json);
    // Undefined and null both trace as empty text, so those cases show only the key.
    SCOPED_TRACE(std::string(c.key) + " " + QJsonValue(c.value).toVariant().toString().toStdString());
    // Without subtotal the line must go, even though 12.0 less 2.0 would give the same 10.0.
    EXPECT_FALSE(ticket.contains(QLatin1String(c.lineOff))) << ticket.toStdString();
    EXPECT_FALSE(ticket.contains("N/A"));
    // Everything else still prints.
    EXPECT_TRUE(ticket.contains("VALOR A PAGAR"));
    // The detail holds "Lucía"; the ticket prints it without the accent.
    EXPECT_TRUE(ticket.contains("Cliente: Lucia Mora"));
  }
}

}  // namespace
}  // namespace tallora
