#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace tallora::testing {

// Calls `seen` for every event of `type` that reaches `target` while it lives,
// for what a poll would miss (a panel shown and hidden within one turn).
class EventWatch : public QObject {
 public:
  EventWatch(QObject* target, QEvent::Type type, std::function<void()> seen)
      : target_(target), type_(type), seen_(std::move(seen)) {
    target_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == target_ && event->type() == type_) seen_();
    return false;
  }

 private:
  QObject* target_;
  QEvent::Type type_;
  std::function<void()> seen_;
};

}  // namespace tallora::testing
