#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace tallora {

struct AppThemeData;
class ElidedLabel;

// The voice invoicing sheet's top bar: a turning identity badge while
// processing, the title, what the assistant is doing, a coloured status chip
// and the close button. It holds nothing of the conversation: the sheet
// passes every text and flag.
class InvoiceVoiceHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTurnMs = 3200;

  struct StatusStyle {
    QColor colour;
    bool glow = false;
  };

  explicit InvoiceVoiceHeader(QWidget* parent = nullptr);

  void setValues(const QString& title, const QString& subtitle, const QString& statusLabel, bool processing);

  // The chip's colour in `theme` from its label (first match wins): errors
  // in the error colour, completion in the authorised green, activity (or
  // processing) in the accent and glowing, anything else the text at 48 %.
  static StatusStyle resolveStyle(const QString& label, bool processing, const AppThemeData& theme);

  QString title() const;
  QString subtitle() const;
  QString statusLabel() const;
  StatusStyle statusStyle() const;
  bool isBadgeTurning() const;
  QToolButton* closeButton() const { return close_; }

 signals:
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  QWidget* badge_;
  ElidedLabel* title_;
  QLabel* subtitle_;
  QWidget* chipDot_;
  QLabel* chipLabel_;
  QToolButton* close_;
  QVariantAnimation* rotation_;
  QString status_;
  bool processing_ = false;
  double angle_ = 0;
};

}  // namespace tallora
