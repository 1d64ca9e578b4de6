#include "features/billing/invoice/printing/pos_esc_ticket.h"
#include "support/esc_pos_preview.h"
#include "support/screenshots.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The test page as the printer would show it.
TEST(TicketPreview, TheTestPageReadsAsPrinted) {
  const QDateTime now(QDate(2025, 3, 5), QTime(9, 7));
  for (const int width : {58, 80}) {
    const QByteArray bytes = PosEscTicket::buildTest(true, width, now);
    QStringList texts;
    for (const EscPosLine& line : escPosLines(bytes)) texts << line.text;
    EXPECT_EQ(texts.mid(0, 5), QStringList({"TALLORA", "PRUEBA DE IMPRESION", QString(width == 58 ? 32 : 48, u'-'),
                                            "Impresora configurada", QStringLiteral("Papel: %1 mm").arg(width)}));
    EXPECT_EQ(texts.last(), "--- corte ---");
    const QImage image = renderEscPos(bytes, width == 58 ? 32 : 48);
    EXPECT_FALSE(image.isNull());
    saveShot(image, QStringLiteral("test_ticket_%1mm").arg(width));
  }
}

}  // namespace
}  // namespace tallora::testing
