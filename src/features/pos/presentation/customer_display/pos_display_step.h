#pragma once

#include "features/pos/presentation/customer_display/pos_customer_display_look.h"
#include "features/pos/presentation/state/pos_customer_display_state.h"

#include <QPointer>
#include <QWidget>

class QAbstractAnimation;
class QVBoxLayout;

namespace tallora {

// One full-window step of the customer display. A new state of the same step
// rebuilds its content in place; the step keeps nothing else.
class PosDisplayStep : public QWidget {
  Q_OBJECT

 public:
  void setState(const PosCustomerDisplayState& state);
  const PosCustomerDisplayState& state() const { return state_; }

 protected:
  // `key` names the step ("customer", "products", "processing", "completed").
  PosDisplayStep(const QString& key, PosCustomerDisplayState state, QWidget* parent);

  // Lays out the content for the current state into an empty layout.
  virtual void build(QVBoxLayout* layout, const PosDisplayColors& colors) = 0;
  // How long the new content fades in after a change of state (0: at once).
  virtual int fadeInMs(const PosCustomerDisplayState& previous, const PosCustomerDisplayState& next) const {
    Q_UNUSED(previous);
    Q_UNUSED(next);
    return 0;
  }
  // Below 700 logical pixels of height the steps use their compact sizes.
  bool compact() const { return height() < 700; }
  // From 1000 logical pixels of width the steps use their wide margins.
  bool wide() const { return width() >= 1000; }
  // Builds the content again (derived constructors call it once).
  void rebuild();

  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  PosCustomerDisplayState state_;
  QWidget* content_ = nullptr;
  QPointer<QAbstractAnimation> contentFade_;
  bool builtCompact_ = false;
  bool builtWide_ = false;
  bool builtDark_ = false;
  bool rebuildQueued_ = false;
};

}  // namespace tallora
