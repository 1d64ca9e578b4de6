#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

namespace tallora {

// A modal dialog that lays a dark barrier over its host and centres its panel
// on it. A tap on the barrier closes it without a result when it is
// dismissible, and does nothing otherwise. It follows the host's size.
class BarrierDialog : public QDialog {
  Q_OBJECT

 public:
  BarrierDialog(QWidget* host, QWidget* panel, bool dismissible);

  QWidget* panel() const { return panel_; }
  // The panel's size; its height defaults to what its content needs.
  void setPanelSize(int width, int height = -1);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void coverHost();
  void placePanel();

  QPointer<QWidget> host_;
  QWidget* panel_;
  bool dismissible_;
  int panelWidth_ = 480;
  int panelHeight_ = -1;
};

// Every modal form and confirmation waits on its dialog the same way: opens
// `dialog` and completes once it has finished, or gone with its window; the
// dialog is then deleted. Callers take their answer from the signals they
// connected before.
QCoro::Task<> openUntilClosed(BarrierDialog* dialog);

}  // namespace tallora
