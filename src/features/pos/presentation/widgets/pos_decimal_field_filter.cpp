#include "features/pos/presentation/widgets/pos_decimal_field_filter.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace tallora {
namespace {

// `text` without what a number never holds.
QString numberCharacters(const QString& text) {
  static const QRegularExpression other(QStringLiteral("[^0-9.,]"));
  QString kept = text;
  kept.remove(other);
  return kept;
}

}  // namespace

PosDecimalFieldFilter::PosDecimalFieldFilter(QLineEdit* field) : QObject(field), field_(field) {
  connect(field_, &QLineEdit::textEdited, this, &PosDecimalFieldFilter::apply);
}

void PosDecimalFieldFilter::apply(const QString& text) {
  const QString kept = numberCharacters(text);
  if (kept == text) return;
  // The cursor stays where it was, less the characters dropped before it.
  const int cursor = int(numberCharacters(text.left(field_->cursorPosition())).size());
  field_->setText(kept);
  field_->setCursorPosition(cursor);
}

}  // namespace tallora
