/*
 * Builds ESC/POS tickets for both paper widths, decodes the bytes back to text and draws them as
 * images, so the layout is checked without a printer. The assertions decide the result; the saved
 * shots are for looking at. Both tests count 32 characters per line on 58 mm paper and 48 on 80
 * mm.
 */
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "support/esc_pos_preview.h"
#include "support/screenshots.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The test page as the printer would show it.
TEST(TicketPreview, TheTestPageReadsAsPrinted) {
  // A fixed time, so the ticket does not change from run to run.
  const QDateTime now(QDate(2025, 3, 5), QTime(9, 7));
  for (const int width : {58, 80}) {
    const QByteArray bytes = PosEscTicket::buildTest(true, width, now);
    QStringList texts;
    for (const EscPosLine& line : escPosLines(bytes)) texts << line.text;
    // Only the first five lines and the last are pinned; what is printed between them may change
    // without breaking this test.
    EXPECT_EQ(texts.mid(0, 5), QStringList({"TALLORA", "PRUEBA DE IMPRESION", QString(width == 58 ? 32 : 48, u'-'),
                                            "Impresora configurada", QStringLiteral("Papel: %1 mm").arg(width)}));
    EXPECT_EQ(texts.last(), "--- corte ---");
    const QImage image = renderEscPos(bytes, width == 58 ? 32 : 48);
    EXPECT_FALSE(image.isNull());
    saveShot(image, QStringLiteral("test_ticket_%1mm").arg(width));
  }
}

// A sale with a long customer name, half-cent lines and an amount wider than
// its cell, as the printer would show it on both papers.
TEST(TicketPreview, TheInvoiceTicketStaysWithinThePaper) {
  Customer customer;
  customer.name = QStringLiteral("Distribuidora Farmacéutica del Pacífico Sur Cía. Ltda.");
  customer.identification = QStringLiteral("0991234567001");
  Invoice invoice;
  invoice.sequential = QStringLiteral("001-002-000000031");
  invoice.emissionDate = QDateTime::fromString(QStringLiteral("2026-03-05T09:07:00-05:00"), Qt::ISODate);
  invoice.paymentMethod = QStringLiteral("01");
  invoice.subtotal0 = 112518.71;
  invoice.totalWithoutTaxes = 112518.71;
  invoice.totalValue = 112518.71;
  // 1.5 x 2.15 = 3.225 and 0.5 x 24.99 = 12.495 end on half a cent, and 9 x 12499.99 = 112499.91
  // is the wide amount.
  const QList<PosItem> lines{{QStringLiteral("p1"), QStringLiteral("Pan de yuca"), {}, {}, 1.5, 2.15},
                             {QStringLiteral("p2"), QStringLiteral("Queso fresco"), {}, {}, 0.5, 24.99},
                             {QStringLiteral("p3"), QStringLiteral("Café molido"), {}, {}, 1.5, 0.99},
                             {QStringLiteral("p4"), QStringLiteral("Televisor 65 pulgadas"), {}, {}, 9, 12499.99}};
  for (const int width : {58, 80}) {
    const QByteArray bytes = PosEscTicket::build(true, invoice, lines, width, {std::nullopt, customer});
    const int columns = width == 58 ? 32 : 48;
    // Each decoded line is measured, so a name that does not wrap or an amount that widens its row
    // fails here and prints the line at fault.
    for (const QString& text : escPosTexts(bytes)) EXPECT_LE(text.size(), columns) << text.toStdString();
    saveShot(renderEscPos(bytes, columns), QStringLiteral("invoice_ticket_%1mm").arg(width));
  }
}

}  // namespace
}  // namespace tallora::testing
