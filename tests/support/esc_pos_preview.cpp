/*
 * Decodes the ESC/POS bytes of a receipt into lines that tests can compare or draw. A single
 * parser, escPosLines, feeds the text list, the item rows and the image, so a command it misreads
 * shows up in all of them. QR codes and cuts become marker lines, which escPosTexts later drops by
 * their text.
 */
#include "support/esc_pos_preview.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace tallora::testing {

QList<EscPosLine> escPosLines(const QByteArray& bytes) {
  QList<EscPosLine> lines;
  EscPosLine current;
  bool centred = false;
  bool bold = false;
  // Reads past the end give 0, so a command cut short at the end of the data stays within bounds.
  const auto at = [&bytes](qsizetype i) -> unsigned char { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
  for (qsizetype i = 0; i < bytes.size();) {
    const unsigned char b = at(i);
    if (b == 0x1b) {
      const unsigned char command = at(i + 1);
      if (command == '@') {
        centred = bold = false;
        i += 2;
      } else if (command == 'E') {
        bold = at(i + 2) != 0;
        i += 3;
      } else if (command == 'a') {
        centred = at(i + 2) == 1;
        i += 3;
      } else {
        i += 3;  // ESC t n and the like
      }
    } else if (b == 0x1d && at(i + 1) == '(' && at(i + 2) == 'k') {
      // The length is stored low byte first and counts what follows the five header bytes. For a
      // four-character QR text it is 7: three bytes of parameters, then the text from i + 8, and
      // the whole command advances i by 12.
      const int length = at(i + 3) + 256 * at(i + 4);
      if (at(i + 5) == 49 && at(i + 6) == 80) {
        lines << EscPosLine{QStringLiteral("[QR ") + QString::fromLatin1(bytes.mid(i + 8, length - 3)) + u']', true, false};
      }
      i += 5 + length;
    } else if (b == 0x1d && at(i + 1) == 'V') {
      lines << EscPosLine{QStringLiteral("--- corte ---"), true, false};
      i += 4;
    } else if (b == '\n') {
      current.centred = centred;
      // Alignment is taken at the line feed, but one bold character marks the whole line bold,
      // even if bold is switched off before the line ends.
      current.bold = bold || current.bold;
      lines << current;
      current = {};
      ++i;
    } else {
      current.text += QChar::fromLatin1(static_cast<char>(b));
      current.bold = current.bold || bold;
      ++i;
    }
  }
  return lines;
}

QStringList escPosTexts(const QByteArray& bytes) {
  QStringList texts;
  for (const EscPosLine& line : escPosLines(bytes)) {
    if (!line.text.startsWith(QLatin1String("[QR ")) && line.text != QLatin1String("--- corte ---")) texts << line.text;
  }
  return texts;
}

QStringList escPosItemRows(const QByteArray& bytes) {
  const QStringList texts = escPosTexts(bytes);
  qsizetype at = 0;
  while (at < texts.size() && !texts[at].contains(QLatin1String("DETALLE"))) ++at;
  QStringList rows;
  // Skips the DETALLE line and the one below it: with DETALLE at index 5, rows start at 7. If it
  // is absent, the index is already past the end and the result is empty.
  for (at += 2; at < texts.size() && !texts[at].startsWith(QLatin1String("----")); ++at) rows << texts[at];
  return rows;
}

QImage renderEscPos(const QByteArray& bytes, int charactersPerLine) {
  const QList<EscPosLine> lines = escPosLines(bytes);
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(20);
  const QFontMetrics metrics(font);
  const int margin = 24;
  const int width = metrics.horizontalAdvance(QString(charactersPerLine, u'M')) + 2 * margin;
  const int lineHeight = metrics.height() + 2;
  QImage image(width, lines.size() * lineHeight + 2 * margin, QImage::Format_RGB32);
  image.fill(QColor(0xfb, 0xfa, 0xf5));
  QPainter painter(&image);
  painter.setPen(Qt::black);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Bold is set on a fresh copy for each line, so it can't carry over to the next.
    QFont lineFont = font;
    lineFont.setBold(lines[i].bold);
    painter.setFont(lineFont);
    const QRect row(margin, margin + int(i) * lineHeight, width - 2 * margin, lineHeight);
    painter.drawText(row, (lines[i].centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, lines[i].text);
  }
  return image;
}

}  // namespace tallora::testing
