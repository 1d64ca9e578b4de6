#pragma once

#include <QByteArray>
#include <QImage>
#include <QStringList>

namespace tallora::testing {

// One printed line of an ESC/POS stream: its text, centred or not, bold or not.
struct EscPosLine {
  QString text;
  bool centred = false;
  bool bold = false;
};

// The text lines an ESC/POS stream prints, following ESC @, ESC t, ESC E,
// ESC a and LF; a QR symbol becomes the line "[QR <data>]" and a cut the line
// "--- corte ---".
QList<EscPosLine> escPosLines(const QByteArray& bytes);

// The printed texts only, one a line (no QR, no cut).
QStringList escPosTexts(const QByteArray& bytes);

// A receipt ticket's item rows: between the rule under the table's header row
// ("DETALLE") and the closing rule.
QStringList escPosItemRows(const QByteArray& bytes);

// The lines drawn on a paper-white strip, 12 pixels a character, for looking
// at a ticket.
QImage renderEscPos(const QByteArray& bytes, int charactersPerLine);

}  // namespace tallora::testing
