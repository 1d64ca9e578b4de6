#include "host/first_frame_probe.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace tallora::host {
namespace {

// Watches every paint of the application for one inside `content`, then goes.
class FirstFrameProbe : public QObject {
 public:
  explicit FirstFrameProbe(QWidget* content) : QObject(content), content_(content) {
    qApp->installEventFilter(this);
    // The content may have been painted before the probe was set: paint it once more.
    content->update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || done_ || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (content_ && (widget == content_ || content_->isAncestorOf(widget))) {
      done_ = true;
      qApp->removeEventFilter(this);
      // The rest of this frame is painted and flushed before the event loop runs again.
      QTimer::singleShot(0, this, [this] {
        std::fprintf(stderr, "%s\n", kFirstFrameLine);
        std::fflush(stderr);
        deleteLater();
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> content_;
  bool done_ = false;
};

}  // namespace

void reportFirstContentFrame(QWidget* content) {
  if (!content || !qEnvironmentVariableIsSet(kFirstFrameVariable)) return;
  new FirstFrameProbe(content);
}

}  // namespace tallora::host
