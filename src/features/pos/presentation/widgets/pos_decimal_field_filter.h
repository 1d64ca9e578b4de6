#pragma once

#include <QObject>

class QLineEdit;

namespace tallora {

// Keeps what the cashier types or pastes into a number field to digits, "."
// and ",": letters, signs and blanks are dropped where they stand and the
// cursor stays where it was. Nothing else is cut: a second separator or one
// decimal too many stays as typed, for the field's reading to refuse with
// its reason, since cutting it would turn "1.234,50" into 1.2345 under the
// cashier's fingers. Text set by the program is left alone.
class PosDecimalFieldFilter : public QObject {
  Q_OBJECT

 public:
  explicit PosDecimalFieldFilter(QLineEdit* field);

 private:
  void apply(const QString& text);

  QLineEdit* field_;
};

}  // namespace tallora
