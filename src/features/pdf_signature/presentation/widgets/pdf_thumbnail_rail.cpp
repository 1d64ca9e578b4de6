/*
 * Lays out a column of page thumbnails, paints them and turns a click into a page index. setPages
 * builds the table of item tops that clicks, the badge and single-item repaints look up, while a
 * paint adds up the same heights as it walks down. Each exposed page asks the image source for its
 * picture, and drawItem composes paper, picture, badge and number into one image, reused until its
 * Item differs. A click emits pageTapped and leaves the selection alone; that moves only through
 * setSelected.
 */
#include "features/pdf_signature/presentation/widgets/pdf_thumbnail_rail.h"

#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tallora {
namespace {

// An item is a frame, a kLabel strip for its number and a kAfter gap. The frame is 140 - 2 * 10 =
// 120 wide, so a page of aspect 0.75 is 160 high and the next item begins 192 further down.
constexpr double kSide = 10;
constexpr double kTop = 16;
constexpr double kLabel = 22;
constexpr double kAfter = 10;

}  // namespace

PdfThumbnailRail::PdfThumbnailRail(PdfPageImages* images, QWidget* parent) : QWidget(parent), images_(images) {
  setObjectName(QStringLiteral("PdfThumbnailRail"));
  // A thumbnail's arrival repaints that thumbnail, not every one in view.
  connect(images_, &PdfPageImages::pageReady, this, [this](int index) {
    // The image source can report a page that the current list doesn't have; such a page has no
    // item to repaint.
    if (index < 0 || index >= aspects_.size()) return;
    update(QRectF(0, itemTop(index), kWidth, thumbHeight(index) + kLabel).toAlignedRect());
  });
}

void PdfThumbnailRail::setPages(const QList<double>& aspects) {
  aspects_ = aspects;
  tops_.clear();
  tops_.reserve(aspects.size() + 1);
  double top = kTop;
  // Runs one step past the last page, so tops_ holds one entry more than aspects_ and itemTop(i +
  // 1) also works for the last item. Aspects 0.75 and 1.0 give 16, 208 and 360.
  for (int i = 0; i <= aspects.size(); ++i) {
    tops_ << top;
    if (i < aspects.size()) top += thumbHeight(i) + kLabel + kAfter;
  }
  setMinimumHeight(int(std::ceil(itemTop(int(aspects.size())) + kTop)));
  // Item records neither place nor height, so images kept from the old layout would pass as
  // current and be drawn at their old origin.
  items_.clear();
  update();
}

void PdfThumbnailRail::setSelected(int index, int placementIndex) {
  // The cache stays: the next paint compares each Item and redraws just those whose frame or badge
  // changed.
  if (index == selected_ && placementIndex == placement_) return;
  selected_ = index;
  placement_ = placementIndex;
  update();
}

// Aspects must be above 0, since they divide here. An index outside the list counts as a square
// page.
double PdfThumbnailRail::thumbHeight(int index) const { return (kWidth - 2 * kSide) / aspects_.value(index, 1.0); }

// An index past the last page gives the end of the rail, and before the first setPages every index
// gives kTop.
double PdfThumbnailRail::itemTop(int index) const {
  if (tops_.isEmpty()) return kTop;
  return tops_[std::clamp(index, 0, int(tops_.size()) - 1)];
}

// An 18 by 18 square, 4 in from the frame's top and right edges: on the first page x runs from 108
// to 126 and y from 20 to 38.
QRectF PdfThumbnailRail::badgeRect(int index) const {
  const QRectF frame(kSide, itemTop(index), kWidth - 2 * kSide, thumbHeight(index));
  return QRectF(frame.right() - 22, frame.top() + 4, 18, 18);
}

QString PdfThumbnailRail::toolTipAt(QPointF at) const {
  // -1 means that no page has the badge; the upper bound covers an index left over from a longer
  // list.
  if (placement_ < 0 || placement_ >= aspects_.size()) return {};
  // A little room around the small badge.
  return badgeRect(placement_).adjusted(-3, -3, 3, 3).contains(at) ? QStringLiteral("Firma colocada") : QString();
}

// The tooltip depends on the spot under the pointer, so it is answered here instead of through the
// widget's fixed tooltip text. Away from the badge, one still showing is hidden.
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
  const QRectF exposed = event->rect();
  const qreal ratio = devicePixelRatioF();
  int first = -1;
  int last = -1;
  double top = kTop;
  for (int i = 0; i < aspects_.size(); ++i) {
    const double height = thumbHeight(i);
    const QRectF frame(kSide, top, kWidth - 2 * kSide, height);
    // Advanced before the checks below, so that items skipped above the exposed area still push
    // the later ones down.
    top += height + kLabel + kAfter;
    // The frame's pen reaches a little beyond it.
    if (frame.bottom() + kLabel < exposed.top() - 2) continue;
    // Items run downwards, so nothing after this one can be exposed either.
    if (frame.top() - 2 > exposed.bottom()) break;
    if (first < 0) first = i;
    last = i;
    // Thumbnails are drawn at about 72 dots per inch: the frame's own size.
    const QImage picture = images_->image(i, (frame.size() * ratio).toSize());
    // A newly rendered picture has another cache key, which is how the item gets redrawn once its
    // page arrives.
    const Item wanted{picture.cacheKey(), i == selected_, i == placement_, ratio};
    auto cached = items_.find(i);
    if (cached == items_.end() || !(cached->drawn == wanted)) cached = items_.insert(i, drawItem(i, frame, picture, wanted));
    painter.drawImage(cached->origin, cached->image);
  }
  // The items kept are those in view and a few on each side: the rail scrolls a few pixels at a time.
  for (auto it = items_.begin(); it != items_.end();) {
    // With items 10 to 14 exposed, 6 to 18 stay. If none was exposed, first is still -1 and
    // nothing is dropped.
    it = (first >= 0 && (it.key() < first - 4 || it.key() > last + 4)) ? items_.erase(it) : std::next(it);
  }
}

// One item drawn once, on transparency, from a whole device pixel above its
// frame: antialiased rounded frames cost far more to draw than the copy of
// the item that a paint makes (a scroll of the rail paints it again and again).
PdfThumbnailRail::CachedItem PdfThumbnailRail::drawItem(int index, const QRectF& frame, const QImage& picture,
                                                        const Item& item) const {
  const qreal ratio = item.ratio;
  // The margin of 2 holds the outer half of the 2.5 pen. Rounding down to a device pixel lets the
  // copy land without resampling: at ratio 1.5 a frame top of 208.3 gives 309 / 1.5 = 206.
  const double originY = std::floor((frame.top() - 2) * ratio) / ratio;
  const QRectF area(0, originY, kWidth, std::ceil(frame.bottom() + kLabel + 2 - originY));
  CachedItem cached;
  cached.drawn = item;
  cached.origin = area.topLeft();
  cached.image = QImage((area.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  cached.image.setDevicePixelRatio(ratio);
  cached.image.fill(Qt::transparent);
  QPainter painter(&cached.image);
  // Lets the frame and badgeRect be used in the rail's own coordinates.
  painter.translate(-area.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(roleColor(ColorRole::paper, theme));
  painter.drawRoundedRect(frame, 6, 6);
  // Until a picture exists the blank paper stands in; one of another size is scaled to the frame.
  if (!picture.isNull()) painter.drawImage(frame.adjusted(1, 1, -1, -1), picture);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(item.selected ? AppTheme::accent() : theme.divider, item.selected ? 2.5 : 1));
  painter.drawRoundedRect(frame, 6, 6);
  if (item.badge) {
    const QRectF badge = badgeRect(index);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::accent());
    painter.drawEllipse(badge);
    MaterialIcons::paint(painter, badge.adjusted(3, 3, -3, -3), PdfSignatureGlyphs::draw, roleColor(ColorRole::onAccent, this));
  }
  painter.setFont(textFont(TextStyle::caption, item.selected ? TextWeight::bold : TextWeight::regular, this->font()));
  painter.setPen(item.selected ? AppTheme::accent() : roleColor(ColorRole::onSurfaceVariant, theme));
  painter.drawText(QRectF(frame.left(), frame.bottom(), frame.width(), kLabel), Qt::AlignCenter, QString::number(index + 1));
  return cached;
}

// Item doesn't record colours or fonts, so comparing it would not notice these changes.
void PdfThumbnailRail::changeEvent(QEvent* event) {
  // Another theme or font: every item is drawn again.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    items_.clear();
  }
  QWidget::changeEvent(event);
}

// An item reaches to the next one's top, so its number and the gap below count as its page. With
// tops 16, 208 and 360, y = 200 taps page 0, while y = 10 or 360 taps nothing.
void PdfThumbnailRail::mousePressEvent(QMouseEvent* event) {
  for (int i = 0; i < aspects_.size(); ++i) {
    if (event->position().y() >= itemTop(i) && event->position().y() < itemTop(i + 1)) {
      emit pageTapped(i);
      return;
    }
  }
}

}  // namespace tallora
