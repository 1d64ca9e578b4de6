#include "features/pdf_signature/presentation/widgets/pdf_thumbnail_rail.h"

#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/material_icons.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

constexpr double kSide = 10;
constexpr double kTop = 16;
constexpr double kLabel = 22;
constexpr double kAfter = 10;

}  // namespace

PdfThumbnailRail::PdfThumbnailRail(PdfPageImages* images, QWidget* parent) : QWidget(parent), images_(images) {
  setObjectName(QStringLiteral("PdfThumbnailRail"));
  // A thumbnail's arrival repaints that thumbnail, not every one in view.
  connect(images_, &PdfPageImages::pageReady, this, [this](int index) {
    if (index < 0 || index >= aspects_.size()) return;
    update(QRectF(0, itemTop(index), kWidth, thumbHeight(index) + kLabel).toAlignedRect());
  });
}

void PdfThumbnailRail::setPages(const QList<double>& aspects) {
  aspects_ = aspects;
  tops_.clear();
  tops_.reserve(aspects.size() + 1);
  double top = kTop;
  for (int i = 0; i <= aspects.size(); ++i) {
    tops_ << top;
    if (i < aspects.size()) top += thumbHeight(i) + kLabel + kAfter;
  }
  setMinimumHeight(int(std::ceil(itemTop(int(aspects.size())) + kTop)));
  update();
}

void PdfThumbnailRail::setSelected(int index, int placementIndex) {
  if (index == selected_ && placementIndex == placement_) return;
  selected_ = index;
  placement_ = placementIndex;
  update();
}

double PdfThumbnailRail::thumbHeight(int index) const { return (kWidth - 2 * kSide) / aspects_.value(index, 1.0); }

double PdfThumbnailRail::itemTop(int index) const {
  if (tops_.isEmpty()) return kTop;
  return tops_[std::clamp(index, 0, int(tops_.size()) - 1)];
}

QRectF PdfThumbnailRail::badgeRect(int index) const {
  const QRectF frame(kSide, itemTop(index), kWidth - 2 * kSide, thumbHeight(index));
  return QRectF(frame.right() - 22, frame.top() + 4, 18, 18);
}

QString PdfThumbnailRail::toolTipAt(QPointF at) const {
  if (placement_ < 0 || placement_ >= aspects_.size()) return {};
  // A little room around the small badge.
  return badgeRect(placement_).adjusted(-3, -3, 3, 3).contains(at) ? QStringLiteral("Firma colocada") : QString();
}

bool PdfThumbnailRail::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void PdfThumbnailRail::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QRectF exposed = event->rect();
  double top = kTop;
  for (int i = 0; i < aspects_.size(); ++i) {
    const double height = thumbHeight(i);
    const QRectF frame(kSide, top, kWidth - 2 * kSide, height);
    top += height + kLabel + kAfter;
    if (frame.bottom() + kLabel < exposed.top()) continue;
    if (frame.top() > exposed.bottom()) break;
    const bool selected = i == selected_;
    painter.setPen(Qt::NoPen);
    painter.setBrush(PaperColors::paper());
    painter.drawRoundedRect(frame, 6, 6);
    // Thumbnails are drawn at about 72 dots per inch: the frame's own size.
    const QImage image = images_->image(i, (frame.size() * devicePixelRatioF()).toSize());
    if (!image.isNull()) painter.drawImage(frame.adjusted(1, 1, -1, -1), image);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected ? AppTheme::accent() : theme.divider, selected ? 2.5 : 1));
    painter.drawRoundedRect(frame, 6, 6);
    if (i == placement_) {
      const QRectF badge = badgeRect(i);
      painter.setPen(Qt::NoPen);
      painter.setBrush(AppTheme::accent());
      painter.drawEllipse(badge);
      MaterialIcons::paint(painter, badge.adjusted(3, 3, -3, -3), PdfSignatureGlyphs::draw, roleColor(ColorRole::onAccent, this));
    }
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(selected);
    painter.setFont(font);
    painter.setPen(selected ? AppTheme::accent() : theme.scheme.onSurfaceVariant);
    painter.drawText(QRectF(frame.left(), frame.bottom(), frame.width(), kLabel), Qt::AlignCenter, QString::number(i + 1));
  }
}

void PdfThumbnailRail::mousePressEvent(QMouseEvent* event) {
  for (int i = 0; i < aspects_.size(); ++i) {
    if (event->position().y() >= itemTop(i) && event->position().y() < itemTop(i + 1)) {
      emit pageTapped(i);
      return;
    }
  }
}

}  // namespace tallora
