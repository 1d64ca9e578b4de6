#pragma once

#include "core/time/clock.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

namespace tallora {

// The label of an icon-only row of the collapsed sidebar: shown 350 ms after
// the pointer enters the row, just right of it and centred on it, and removed
// when the pointer leaves. It never takes the pointer.
class SidebarTooltip : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDelay{350};

  SidebarTooltip(QWidget* row, QString label, Clock& clock = systemClock());
  ~SidebarTooltip() override;

  void setEnabled(bool enabled);
  // The label on screen, or null.
  QLabel* shownLabel() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void show();
  void hide();

  QWidget* row_;
  QString label_;
  Clock& clock_;
  bool enabled_ = true;
  std::unique_ptr<TimerHandle> pending_;
  QPointer<QLabel> shown_;
};

}  // namespace tallora
