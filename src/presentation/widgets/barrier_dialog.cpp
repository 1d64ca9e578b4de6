#include "presentation/widgets/barrier_dialog.h"

#include "core/async/wake_signal.h"
#include "core/providers/provider_scope.h"
#include "presentation/theme/app_theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tallora {

BarrierDialog::BarrierDialog(QWidget* host, QWidget* panel, bool dismissible)
    : QDialog(host ? host->window() : nullptr), host_(host), panel_(panel), dismissible_(dismissible) {
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setModal(true);
  takeHostTheme();
  // A window of its own, outside the view that holds the container: the
  // forms inside it reach the container of the screen that opened it.
  if (host_) {
    if (ProviderContainer* container = ProviderScope::maybeOf(host_)) ProviderScope::bind(this, container);
  }
  panel_->setParent(this);
  if (host_) host_->installEventFilter(this);
  coverHost();
}

void BarrierDialog::takeHostTheme() {
  // A window of its own: it takes the look of the screen it covers, which
  // its parent window (the engine's) does not carry.
  if (!host_) return;
  const AppThemeData& theme = AppTheme::themeOf(host_);
  setPalette(theme.palette);
  setStyleSheet(theme.styleSheet);
}

void BarrierDialog::setPanelSize(int width, int height) {
  panelWidth_ = width;
  panelHeight_ = height;
  placePanel();
}

void BarrierDialog::setPanelSizer(std::function<QSize(QSize)> sizer) {
  sizer_ = std::move(sizer);
  coverHost();
}

void BarrierDialog::setBarrier(const QColor& color, int inset) {
  barrier_ = color;
  inset_ = inset;
  placePanel();
  update();
}

void BarrierDialog::coverHost() {
  if (!host_) return;
  setGeometry(QRect(host_->mapToGlobal(QPoint(0, 0)), host_->size()));
  if (sizer_) {
    const QSize panel = sizer_(host_->size());
    panelWidth_ = panel.width();
    panelHeight_ = panel.height();
  }
  placePanel();
}

void BarrierDialog::placePanel() {
  const int width = std::max(0, std::min(panelWidth_, this->width() - 2 * inset_));
  const int wanted = panelHeight_ > 0 ? panelHeight_ : panel_->heightForWidth(width);
  const int natural = wanted > 0 ? wanted : panel_->sizeHint().height();
  const int height = std::max(0, std::min(natural, this->height() - 2 * inset_));
  panel_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

bool BarrierDialog::event(QEvent* event) {
  // The panel asks for another size: its content grew or shrank.
  if (event->type() == QEvent::LayoutRequest) placePanel();
  return QDialog::event(event);
}

bool BarrierDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) coverHost();
  // The screen beneath changed theme: the dialog follows it while open.
  if (watched == host_ && event->type() == QEvent::PaletteChange) takeHostTheme();
  return QDialog::eventFilter(watched, event);
}

void BarrierDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placePanel();
}

void BarrierDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), barrier_);
}

void BarrierDialog::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) {
    event->accept();
    if (dismissible_) reject();
    return;
  }
  QDialog::mousePressEvent(event);
}

QCoro::Task<> openUntilClosed(QDialog* dialog) {
  bool finished = false;
  WakeSignal settled;
  QObject::connect(dialog, &QDialog::finished, &settled, [&finished, &settled] {
    finished = true;
    settled.wake();
  });
  // Its window may close under it.
  QObject::connect(dialog, &QObject::destroyed, &settled, [&finished, &settled] {
    finished = true;
    settled.wake();
  });
  const QPointer<QDialog> guard(dialog);
  dialog->open();
  while (!finished) co_await settled.next();
  if (guard) guard->deleteLater();
}

}  // namespace tallora
