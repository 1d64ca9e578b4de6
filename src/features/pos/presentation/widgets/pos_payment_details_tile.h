#pragma once

#include <QAbstractButton>

class QLabel;

namespace tallora {

class ElidedLabel;

// The row that opens the payment conditions: a receipt icon, "Condiciones
// adicionales" and below it the term, the tip and whether there is an
// observation, with a chevron at the end. Space or Enter opens it too.
class PosPaymentDetailsTile : public QAbstractButton {
  Q_OBJECT

 public:
  explicit PosPaymentDetailsTile(QWidget* parent = nullptr);

  void setDetails(int term, double tip, const QString& observation);
  QString subtitle() const;
  // "3 días · Propina $1.50 · Con observación"; "N/A" means no observation.
  static QString subtitleFor(int term, double tip, const QString& observation);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  ElidedLabel* subtitle_;
  bool hovered_ = false;
};

}  // namespace tallora
