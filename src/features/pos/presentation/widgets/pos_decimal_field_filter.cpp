#include "features/pos/presentation/widgets/pos_decimal_field_filter.h"

#include <QLineEdit>

#include <algorithm>

namespace tallora {

PosDecimalFieldFilter::PosDecimalFieldFilter(QLineEdit* field, int decimals)
    : QObject(field), field_(field), decimals_(decimals) {
  connect(field_, &QLineEdit::textEdited, this, &PosDecimalFieldFilter::apply);
}

QString PosDecimalFieldFilter::allowedPrefix(const QString& text, int decimals) {
  qsizetype end = 0;
  bool separator = false;
  int fraction = 0;
  for (; end < text.size(); ++end) {
    const QChar c = text.at(end);
    if (c >= u'0' && c <= u'9') {
      if (separator && fraction == decimals) break;
      if (separator) ++fraction;
    } else if ((c == u'.' || c == u',') && !separator && decimals > 0) {
      separator = true;
    } else {
      break;
    }
  }
  return text.left(end);
}

void PosDecimalFieldFilter::apply(const QString& text) {
  const QString allowed = allowedPrefix(text, decimals_);
  if (allowed == text) return;
  const int cursor = std::min<int>(field_->cursorPosition(), allowed.size());
  field_->setText(allowed);
  field_->setCursorPosition(cursor);
}

}  // namespace tallora
