/*
 * Shows live camera frames under a dimmed overlay and ends with one code or none. Each frame goes
 * to the preview and to a single waiting slot; a coroutine loop empties that slot, has the picture
 * read in the background and passes the texts to detect, which takes the first usable one. The
 * handled flag closes this whole path afterwards. The static open places the page over its host,
 * waits on a wake signal for acceptance, closing or destruction, and then disposes of the page.
 */
#include "features/pos/presentation/scanner/pos_product_scanner_page.h"

#include "core/async/detached.h"
#include "core/async/wake_signal.h"
#include "features/pos/presentation/scanner/pos_barcode_reader.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace tallora {
namespace {

constexpr char16_t kFlashlight = 0xf00b;
constexpr char16_t kCameraswitch = 0xefeb;
constexpr int kMargin = 16;

QToolButton* roundButton(char16_t icon, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(MaterialIcons::icon(icon, CameraColors::ink()));
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(44, 44);
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 22px; }"
                                       "QToolButton:checked { background: %2; }")
                            .arg(cssColor(CameraColors::control()),
                                 cssColor(CameraColors::controlOn())));
  return button;
}

// Keeps the page over the whole of its host as the window resizes.
class FollowHost final : public QObject {
 public:
  // The filter is a child of the page, so it is deleted with it and Qt then drops it from the
  // host's filters.
  FollowHost(QWidget* host, QWidget* page) : QObject(page), page_(page) { host->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) page_->setGeometry(static_cast<QWidget*>(watched)->rect());
    return false;
  }

 private:
  QWidget* page_;
};

}  // namespace

PosProductScannerPage::PosProductScannerPage(std::unique_ptr<PosFrameSource> source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), close_(roundButton(MaterialIcons::close, QStringLiteral("Cerrar"), this)),
      torch_(roundButton(kFlashlight, QStringLiteral("Linterna"), this)),
      camera_(roundButton(kCameraswitch, QStringLiteral("Cambiar cámara"), this)) {
  setObjectName(QStringLiteral("PosProductScannerPage"));
  setFocusPolicy(Qt::StrongFocus);
  torch_->setCheckable(true);
  connect(close_, &QToolButton::clicked, this, &PosProductScannerPage::closeRequested);
  connect(torch_, &QToolButton::toggled, this, [this](bool on) {
    if (source_) source_->setTorch(on);
  });
  connect(camera_, &QToolButton::clicked, this, [this] {
    if (source_) source_->switchCamera();
  });
  if (source_) {
    connect(source_.get(), &PosFrameSource::frameReady, this, &PosProductScannerPage::onFrame);
    source_->start();
  }
}

PosProductScannerPage::~PosProductScannerPage() {
  if (source_) source_->stop();
}

QRectF PosProductScannerPage::scanWindow(const QSizeF& size) {
  // On a page of 1000 by 800 the width is 780 and the height 452.4, so the window starts at x 110
  // and y 368 - 226.2 = 141.8.
  const double width = 0.78 * size.width();
  const double height = 0.58 * width;
  return QRectF((size.width() - width) / 2, 0.46 * size.height() - height / 2, width, height);
}

void PosProductScannerPage::onFrame(const QImage& frame) {
  if (handled_) return;
  preview_ = frame;
  update();
  pending_ = frame;
  // A loop already running picks up the frame just stored; starting a second one would read two
  // frames at once.
  if (!reading_) runDetached(readFrames(this));
}

// Static with a guarded pointer because the page may be deleted while a reading is awaited; self
// is checked after the wait before it is touched again.
QCoro::Task<> PosProductScannerPage::readFrames(QPointer<PosProductScannerPage> self) {
  self->reading_ = true;
  while (self && self->pending_ && !self->handled_) {
    const QImage frame = *self->pending_;
    // The slot is emptied before the wait, so a frame that arrives meanwhile is kept for the next
    // round.
    self->pending_.reset();
    QCoro::Task<QStringList> reading = PosBarcodeReader::readInBackground(frame);
    const QStringList codes = co_await std::move(reading);
    if (!self) co_return;
    self->detect(codes);
  }
  if (self) self->reading_ = false;
}

void PosProductScannerPage::detect(const QStringList& codes) {
  if (handled_) return;
  QString code;
  // Blank texts are passed over: "  " followed by " 123 " gives "123". If all are blank, code ends
  // empty and scanning goes on.
  for (const QString& candidate : codes) {
    code = candidate.trimmed();
    if (!code.isEmpty()) break;
  }
  if (code.isEmpty()) return;
  // Set before the source stops and the signal goes out, so a frame or call arriving during either
  // finds the page already closed to new codes.
  handled_ = true;
  pending_.reset();
  if (source_) source_->stop();
  emit codeAccepted(code);
}

void PosProductScannerPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  close_->move(kMargin, kMargin);
  camera_->move(width() - kMargin - camera_->width(), kMargin);
  // On a page 400 wide the camera button sits at x 340 and the torch at 340 - 8 - 44 = 288.
  torch_->move(camera_->x() - 8 - torch_->width(), kMargin);
}

void PosProductScannerPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit closeRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PosProductScannerPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), CameraColors::background());
  if (!preview_.isNull()) {
    // Scaled to cover the page, cut at the sides.
    const QSize covered = preview_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A frame of 640 by 480 on a page of 400 by 600 grows to 800 by 600 and starts at x -200.
    painter.drawImage(QRect(QPoint((width() - covered.width()) / 2, (height() - covered.height()) / 2), covered), preview_);
  }
  const QRectF window = scanWindow(size());
  QPainterPath dim;
  // Under the odd-even rule the rounded rectangle inside the page rectangle counts as a hole, so
  // only the surroundings are dimmed.
  dim.setFillRule(Qt::OddEvenFill);
  dim.addRect(rect());
  dim.addRoundedRect(window, 20, 20);
  painter.fillPath(dim, CameraColors::dim());
  painter.setPen(QPen(AppTheme::accent(), 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(window, 20, 20);

  painter.setFont(textFont(TextStyle::emphasis, std::nullopt, font()));
  painter.setPen(CameraColors::ink());
  painter.drawText(QRectF(24, height() - 80, width() - 48, 56), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Centra el código de barras o QR dentro del recuadro"));
}

QCoro::Task<std::optional<QString>> PosProductScannerPage::open(QWidget* context, std::unique_ptr<PosFrameSource> source) {
  QWidget* host = context ? OverlayHost::of(context) : nullptr;
  if (!host) co_return std::nullopt;
  auto* page = new PosProductScannerPage(std::move(source), host);
  page->setGeometry(host->rect());
  new FollowHost(host, page);
  std::optional<QString> code;
  bool done = false;
  WakeSignal settled;
  // The wake signal is the context of these connections, so they end with it when the coroutine
  // finishes and cannot reach the captured locals afterwards.
  QObject::connect(page, &PosProductScannerPage::codeAccepted, &settled, [&code, &done, &settled](const QString& value) {
    if (done) return;
    code = value;
    done = true;
    settled.wake();
  });
  QObject::connect(page, &PosProductScannerPage::closeRequested, &settled, [&done, &settled] {
    done = true;
    settled.wake();
  });
  // The host may delete the page while it is open; without this wake the coroutine would go on
  // waiting for an answer.
  QObject::connect(page, &QObject::destroyed, &settled, [&done, &settled] {
    done = true;
    settled.wake();
  });
  const QPointer<PosProductScannerPage> guard(page);
  page->show();
  page->raise();
  page->setFocus(Qt::OtherFocusReason);
  while (!done) co_await settled.next();
  if (guard) {
    guard->hide();
    guard->deleteLater();
  }
  co_return code;
}

}  // namespace tallora
