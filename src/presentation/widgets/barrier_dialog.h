#pragma once

#include <QColor>
#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

namespace tallora {

// A modal dialog that lays a dark barrier over its host's window and centres
// its panel on it. A tap on the barrier closes it without a result when it is
// dismissible, and does nothing otherwise. It follows the window's size and
// the host's theme, and the height its panel's content needs as that changes
// (a field's message appearing under it).
//
// It is drawn inside that window (a child of its overlay host), never as a
// see-through window of its own, which a desktop without a compositor shows
// black. While it is open the window's other parts take no pointer, keys or
// shortcuts: the barrier covers them, the keyboard focus goes round its own
// parts only and comes back to where it was when it closes.
class BarrierDialog : public QDialog {
  Q_OBJECT

 public:
  BarrierDialog(QWidget* host, QWidget* panel, bool dismissible);

  // Shows it over the window; `finished` tells when it is closed.
  void open() override;

  QWidget* panel() const { return panel_; }
  // The panel's size; its height defaults to what its content needs.
  void setPanelSize(int width, int height = -1);
  // The panel's size for the host's size, taken now and on every resize of
  // the host (in place of a fixed `setPanelSize`).
  void setPanelSizer(std::function<QSize(QSize host)> sizer);
  // The barrier's colour and the room kept clear around the panel.
  void setBarrier(const QColor& color, int inset);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void takeHostTheme();
  void coverHost();
  void placePanel();
  // The next part of its own that takes the focus by Tab, going round.
  QWidget* focusableAfter(QWidget* from, bool next) const;
  // A part of its window that it covers (not a sheet or dialog opened over it).
  bool covers(const QWidget* widget) const;

  QPointer<QWidget> host_;
  // The widget it covers: the window's overlay host.
  QPointer<QWidget> covered_;
  QPointer<QWidget> focusBefore_;
  // Its own part that last held the keys.
  QPointer<QWidget> focusBack_;
  QWidget* panel_;
  bool dismissible_;
  int panelWidth_ = 480;
  int panelHeight_ = -1;
  std::function<QSize(QSize)> sizer_;
  QColor barrier_{0, 0, 0, 138};
  int inset_ = 24;
};

// Every modal form and confirmation waits on its dialog the same way: opens
// `dialog` and completes once it has finished, or gone with its window; the
// dialog is then deleted. Callers take their answer from the signals they
// connected before.
QCoro::Task<> openUntilClosed(QDialog* dialog);

// For a form that answers through `finished` with a value, or none when
// cancelled: opens `dialog` until closed and gives the form's first answer
// (one sent after the dialog has closed is too late); none when the dialog
// closes without an answer.
template <class Form, class Value>
QCoro::Task<std::optional<Value>> firstAnswerOf(BarrierDialog* dialog, Form* form,
                                                void (Form::*finished)(const std::optional<Value>&)) {
  std::optional<Value> outcome;
  QObject::connect(form, finished, dialog, [&outcome, dialog](const std::optional<Value>& answer) {
    if (dialog->isHidden()) return;
    outcome = answer;
    dialog->accept();
  });
  co_await openUntilClosed(dialog);
  co_return outcome;
}

}  // namespace tallora
