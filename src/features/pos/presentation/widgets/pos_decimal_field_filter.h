#pragma once

#include <QObject>

class QLineEdit;

namespace tallora {

// Keeps what the cashier types into a number field to its longest leading
// part made of digits, at most one "." or "," and at most `decimals` digits
// after it: letters, signs, a second separator and extra decimals never get
// in, whether typed or pasted. Text set by the program is left alone.
class PosDecimalFieldFilter : public QObject {
  Q_OBJECT

 public:
  PosDecimalFieldFilter(QLineEdit* field, int decimals);

  // The allowed leading part of `text`.
  static QString allowedPrefix(const QString& text, int decimals);

 private:
  void apply(const QString& text);

  QLineEdit* field_;
  int decimals_;
};

}  // namespace tallora
