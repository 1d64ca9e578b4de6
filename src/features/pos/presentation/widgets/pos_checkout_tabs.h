#pragma once

#include <QWidget>

class QStackedWidget;

namespace tallora {

class PosCheckoutTab;

// The checkout's two faces: "Totales" (the summary the caller builds, shown
// first) and "Configuración extra" (the payment configuration). A bar of two
// equal tabs above, the chosen face below, cross-faded on every change. The
// chosen tab lives as long as this widget.
class PosCheckoutTabs : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarHeight = 50;
  static constexpr int kFadeMs = 180;

  PosCheckoutTabs(QWidget* summary, QWidget* configuration, QWidget* parent = nullptr);

  int currentIndex() const { return index_; }
  void setCurrentIndex(int index);
  PosCheckoutTab* tab(int index) const { return index == 0 ? totals_ : extra_; }
  QWidget* currentView() const;
  // The old face is still fading out over the new one.
  bool isFading() const;

 signals:
  void currentChanged(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PosCheckoutTab* totals_;
  PosCheckoutTab* extra_;
  QStackedWidget* stack_;
  int index_ = 0;
};

}  // namespace tallora
