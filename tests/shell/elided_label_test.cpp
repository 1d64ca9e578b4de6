/*
 * Checks how a label fits text into a width and a maximum number of lines. One table-driven test
 * shows a label per case, then reads back its text, whose line breaks are real newline characters,
 * and measures each line with the label's own font.
 */
#include "presentation/widgets/elided_label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

using namespace Qt::StringLiterals;

namespace tallora {
namespace {

const QString kLongName =
    u"Aceite de oliva extra virgen prensado en frío botella de vidrio de un litro edición especial de temporada"_s;

struct ElisionCase {
  int maximumLines;
  int width;
  QString text;
  int shownLines;
  bool elided;
};

TEST(ElidedLabelTest, BreaksBetweenWordsAndEndsOnlyTheLastAllowedLineWithAnEllipsis) {
  const ElisionCase cases[] = {
      {1, 120, kLongName, 1, true},
      {3, 160, kLongName, 3, true},
      {3, 2000, kLongName, 1, false},
      {3, 160, u"Arroz Flor 5 kg"_s, 1, false},
      {2, 160, QString(), 0, false},
  };
  for (const ElisionCase& c : cases) {
    ElidedLabel label(c.text);
    label.setMaximumLines(c.maximumLines);
    label.resize(c.width, 200);
    label.show();
    const QString shown = label.text();
    // Splitting an empty string would give one empty element, so empty text is mapped to zero
    // lines here.
    const QStringList lines = shown.isEmpty() ? QStringList() : shown.split(u'\n');
    SCOPED_TRACE(c.maximumLines * 10000 + c.width);
    EXPECT_EQ(lines.size(), c.shownLines) << shown.toStdString();
    EXPECT_EQ(shown.endsWith(u'…'), c.elided) << shown.toStdString();
    const QFontMetrics metrics(label.font());
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
    // Nothing but the ellipsis is lost: the shown words are the text's, in order.
    QString joined = lines.join(u' ');
    // The ellipsis is one character, so chopping one leaves a prefix of the original; simplified()
    // evens out the spacing on both sides.
    if (c.elided) joined.chop(1);
    EXPECT_TRUE(QString(c.text).simplified().startsWith(joined.simplified())) << shown.toStdString();
    EXPECT_EQ(label.toolTip(), c.text);
  }
}

}  // namespace
}  // namespace tallora
