#pragma once

#include "presentation/layout/breakpoints.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace tallora {

// Logo, "Bienvenido de nuevo" and the line under it, centred; a little smaller
// in windows narrower than 700.
class LoginHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCompactBelow = Breakpoints::kNarrowPage;

  explicit LoginHeader(QWidget* parent = nullptr);

  // Sizes for a window of this width.
  void applyWindowWidth(int width);
  int logoSize() const { return logoSize_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* logo_;
  QLabel* title_;
  QLabel* subtitle_;
  QPointer<QWidget> watchedWindow_;
  int logoSize_ = 0;
};

}  // namespace tallora
