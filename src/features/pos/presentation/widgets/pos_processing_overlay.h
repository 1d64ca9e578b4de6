#pragma once

#include <QWidget>

namespace tallora {

// Covers the point of sale while an invoice is being issued: the sale fades
// behind the page colour, a card says that the invoice is being issued and
// not to close the app, and every click and key meant for what lies beneath
// is swallowed.
class PosProcessingOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit PosProcessingOverlay(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace tallora
