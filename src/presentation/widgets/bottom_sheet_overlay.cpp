#include "presentation/widgets/bottom_sheet_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr int kMaxSheetWidth = 640;
// Dragging the sheet down by more than this share of its height closes it.
constexpr double kDismissShare = 1.0 / 3.0;

}  // namespace

BottomSheetOverlay::BottomSheetOverlay(QWidget* host, QWidget* content)
    : QWidget(host), host_(host), sheet_(new QWidget(this)), handle_(new QFrame(sheet_)) {
  setObjectName(QStringLiteral("AppBottomSheetBarrier"));
  setAttribute(Qt::WA_StyledBackground, true);
  setFocusPolicy(Qt::StrongFocus);
  sheet_->setObjectName(QStringLiteral("AppBottomSheet"));
  // The sheet paints the theme's surface itself: a content built before it
  // had a parent keeps the default palette, whose window colour ignores the theme.
  sheet_->setAttribute(Qt::WA_StyledBackground, true);
  auto* layout = new QVBoxLayout(sheet_);
  handleOverContent_ = content && content->property(kUnderHandleProperty).toBool();
  layout->setContentsMargins(0, handleOverContent_ ? 0 : 8, 0, 0);
  layout->setSpacing(8);
  handle_->setObjectName(QStringLiteral("AppBottomSheetHandle"));
  handle_->setFixedSize(32, 4);
  handle_->setCursor(Qt::SizeVerCursor);
  handle_->installEventFilter(this);
  // Over such a content the handle floats at the same place, placed with the sheet.
  if (!handleOverContent_) layout->addWidget(handle_, 0, Qt::AlignHCenter);
  if (content) layout->addWidget(content, 1);
  host->installEventFilter(this);
  layoutSheet();
  show();
  raise();
  // A content that names a focus proxy (its search field) takes the keys at
  // once; keys it leaves (Escape) still reach the barrier.
  if (content && content->focusProxy()) {
    content->setFocus(Qt::PopupFocusReason);
  } else {
    setFocus();
  }
}

BottomSheetOverlay::~BottomSheetOverlay() {
  if (!done_) {
    done_ = true;
    emit finished(QVariant());
  }
}

void BottomSheetOverlay::finish(const QVariant& result) {
  if (done_) return;
  done_ = true;
  hide();
  emit finished(result);
  deleteLater();
}

// The content grew or shrank (a section opened): the sheet follows its new height.
bool BottomSheetOverlay::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) layoutSheet(dragOffset_);
  return QWidget::event(event);
}

bool BottomSheetOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) {
    layoutSheet(dragOffset_);
  } else if (watched == handle_) {
    // The handle gets paint, hover and other events too: only a mouse event is one.
    const auto globalY = [event] { return static_cast<int>(static_cast<QMouseEvent*>(event)->globalPosition().y()); };
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        dragStartY_ = globalY();
        return true;
      case QEvent::MouseMove:
        if (dragStartY_ >= 0) {
          dragOffset_ = std::max(0, globalY() - dragStartY_);
          layoutSheet(dragOffset_);
        }
        return true;
      case QEvent::MouseButtonRelease:
        dragStartY_ = -1;
        if (dragOffset_ > sheet_->height() * kDismissShare) {
          finish(QVariant());
        } else {
          dragOffset_ = 0;
          layoutSheet();
        }
        return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void BottomSheetOverlay::mousePressEvent(QMouseEvent* event) {
  if (!sheet_->geometry().contains(event->position().toPoint())) finish(QVariant());
}

void BottomSheetOverlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    finish(QVariant());
    return;
  }
  QWidget::keyPressEvent(event);
}

// The sheet takes its natural height, up to the whole host.
void BottomSheetOverlay::layoutSheet(int dragOffset) {
  setGeometry(host_->rect());
  const int width = std::min(host_->width(), kMaxSheetWidth);
  const int height = std::min(host_->height(), sheet_->sizeHint().height());
  sheet_->setGeometry((host_->width() - width) / 2, host_->height() - height + dragOffset, width, height);
  if (handleOverContent_) {
    handle_->move((width - handle_->width()) / 2, 8);
    handle_->raise();
  }
}

}  // namespace tallora
