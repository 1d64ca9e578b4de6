#pragma once

#include <QWidget>

#include <optional>

class QToolButton;

namespace tallora {

class PosCustomerDisplayView;
class ProviderContainer;

// The customer display window's root view: an application root of its own
// over its own container, titled "Tallora · Cliente", in the light or dark
// theme the desktop asks for (never the theme chosen in the main window).
// It opens beside the cashier's window, on a second screen when there is one,
// and carries its own close button and can be dragged anywhere, so it never
// has to sit over the point of sale (a window manager may give it no frame).
class PosCustomerDisplayPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr auto kTitle = "Tallora · Cliente";
  static constexpr int kThemeFadeMs = 200;

  explicit PosCustomerDisplayPage(ProviderContainer* container, QWidget* parent = nullptr);

  ProviderContainer* container() const { return container_; }
  PosCustomerDisplayView* view() const { return view_; }
  QToolButton* closeButton() const { return close_; }

  // Where a display window of `size` goes when `cashier` is the cashier's
  // window on `screen` and `others` are the other screens' areas: a whole
  // other screen, else beside the cashier's window where it leaves room,
  // else the screen's right part.
  static QRect placement(const QRect& cashier, const QRect& screen, const QList<QRect>& others, QSize size);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void applyTheme();

  ProviderContainer* container_;
  PosCustomerDisplayView* view_;
  std::optional<bool> appliedDark_;
  QToolButton* close_;
  std::optional<QPoint> dragOffset_;
  bool placed_ = false;
};

}  // namespace tallora
