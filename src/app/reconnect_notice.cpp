#include "app/reconnect_notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace tallora {

ReconnectNotice::ReconnectNotice(QWidget* window) : QFrame(window) {
  setObjectName(QStringLiteral("ReconnectNotice"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet(QStringLiteral(
      "#ReconnectNotice { background: palette(window-text); border-radius: 18px; }"
      "#ReconnectNotice QLabel { color: palette(window); font-weight: 600; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 8, 18, 8);
  layout->setSpacing(10);
  auto* spinner = new QProgressBar(this);
  spinner->setRange(0, 0);  // busy
  spinner->setTextVisible(false);
  spinner->setFixedSize(16, 16);
  layout->addWidget(spinner);
  layout->addWidget(new QLabel(QStringLiteral("Reconectando con Tallora…"), this));
  window->installEventFilter(this);
  hide();
}

bool ReconnectNotice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  return QFrame::eventFilter(watched, event);
}

void ReconnectNotice::place() {
  adjustSize();
  const QWidget* window = parentWidget();
  move((window->width() - width()) / 2, window->height() - height() - 24);
  raise();
}

}  // namespace tallora
