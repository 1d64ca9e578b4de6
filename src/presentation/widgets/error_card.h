#pragma once

#include <QFrame>
#include <QMargins>

class QLabel;

namespace tallora {

// The tinted card forms and confirmations show a refusal in: an error icon
// beside a wrapping message, coloured by the theme's `errorCard` rule.
class ErrorCard : public QFrame {
  Q_OBJECT

 public:
  ErrorCard(const QMargins& margins, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QLabel* textLabel() const { return text_; }
  // The card's width around a message `textWidth` wide.
  int widthForText(int textWidth) const;

 private:
  QLabel* icon_;
  QLabel* text_;
};

}  // namespace tallora
