/*
 * Draws how much of a company's document allowance is left, in one of three layouts picked in
 * paintEvent. Nothing is followed until the widget is first shown: attach then subscribes to the
 * taxpayer state, and apply stores the summary derived from it, which decides visibility, tooltip,
 * size and paint. The paint methods read that stored summary together with inputs_, and share
 * small helpers for the ring, the bar and the pill. Those helpers leave their own pen, brush or
 * font on the painter, so a caller must set its own again before it draws more text.
 */
#include "features/taxpayer/presentation/widgets/remaining_documents_badge.h"

#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/painted_elision.h"

#include <QPainter>

#include <cmath>
#include <QPainterPath>

namespace tallora {
namespace {

constexpr int kNarrowWindow = 600;
constexpr ColorRole kAmber = ColorRole::warning;

// Takes the colour by value, so the caller's copy keeps its alpha. The alpha runs from 0 (clear)
// to 255 (opaque).
QColor withAlpha255(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

// Draws a faint track over the whole box and the filled part on top of it. A fill of zero or less
// leaves the bare track.
void paintBar(QPainter& painter, const QRectF& box, double fill, const QColor& color) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha255(color, 40));
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  if (fill <= 0) return;
  QRectF done = box;
  // The filled part is at least as wide as it is high, so its round ends keep their shape: at 2%
  // of a 200 by 6 box the share would be 4 px, and 6 px are drawn.
  done.setWidth(std::max(box.height(), box.width() * fill));
  painter.setBrush(color);
  painter.drawRoundedRect(done, box.height() / 2, box.height() / 2);
}

// The pill is anchored at its top right corner and grows to the left with its text. It is 14 px
// wider than the text and 8 px higher than the pixel size, so a 10 px font gives a pill 18 px
// high. The font is a copy, and the caller's font object stays as it was.
void paintPill(QPainter& painter, QFont font, const QPointF& topRight, const QString& text, const QColor& color,
               int pixelSize) {
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Bold);
  painter.setFont(font);
  const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 14;
  const QRectF box(topRight.x() - width, topRight.y(), width, pixelSize + 8);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha255(color, 40));
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

RemainingDocumentsBadge::RemainingDocumentsBadge(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(inputs) {
  setObjectName(QStringLiteral("RemainingDocumentsBadge"));
  // The ring keeps the size of its hint, while the tile and the card take the width the layout
  // offers. setCompact repeats this choice when the mode changes.
  setSizePolicy(inputs_.compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ColorRole RemainingDocumentsBadge::colorOf(RemainingDocumentsSummary::Level level) {
  switch (level) {
    case RemainingDocumentsSummary::Level::green: return CardColors::green;
    case RemainingDocumentsSummary::Level::blue: return CardColors::blue;
    case RemainingDocumentsSummary::Level::amber: return kAmber;
    case RemainingDocumentsSummary::Level::red: return CardColors::red;
  }
  // Reached when the level matches no case; grey then stands for an unknown level. Without a
  // default label, compilers can still warn about an enumerator that has no case.
  return CardColors::grey;
}

char16_t RemainingDocumentsBadge::glyphOf(RemainingDocumentsSummary::Icon icon) {
  switch (icon) {
    case RemainingDocumentsSummary::Icon::infinity: return 0xeb3d;  // all inclusive
    case RemainingDocumentsSummary::Icon::document: return MaterialIcons::description;
    case RemainingDocumentsSummary::Icon::error: return 0xe000;
  }
  return MaterialIcons::description;
}

// Switches between the ring and the wider layouts in place. The size policy and the hint both
// depend on the mode, so the parent layout has to be told as well as the paint; an unchanged value
// returns early and causes no relayout.
void RemainingDocumentsBadge::setCompact(bool compact) {
  if (inputs_.compact == compact) return;
  inputs_.compact = compact;
  setSizePolicy(compact ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
  updateGeometry();
  update();
}

bool RemainingDocumentsBadge::isNarrowCard() const {
  // Measures the top-level window and not the badge itself, so the choice does not flip with the
  // badge's own width. A window of 599 px is narrow, one of 600 px is not.
  const QWidget* top = window();
  return top && top->width() < kNarrowWindow;
}

// The header returns this as the minimum size too, so a layout does not squeeze the badge below
// it. Without a summary it is empty. compact is tested before fullCard, in the same order as in
// paintEvent, and the two must agree or a layout would be painted into the wrong size.
QSize RemainingDocumentsBadge::sizeHint() const {
  if (!summary_) return {0, 0};
  if (inputs_.compact) return {40, 40};
  if (inputs_.fullCard) return {320, isNarrowCard() ? 112 : 132};
  return {200, inputs_.dense ? 66 : 84};
}

void RemainingDocumentsBadge::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The provider scope is looked up from this widget, so the search waits until the widget is
  // being shown and not until it is built. Later shows return early through attached_.
  attach();
}

void RemainingDocumentsBadge::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The card's height hint follows the window's width (112 narrow, 132 otherwise), so a resize may
  // change it and the parent layout must ask again.
  if (inputs_.fullCard) updateGeometry();
}

// Attaches when first shown; without a count it hides (and stays attached).
void RemainingDocumentsBadge::attach() {
  if (attached_) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // With no container found, attached_ stays false and the next show tries again.
  if (!container) return;
  // Set before the subscription is made, because apply can change the visibility, and a show event
  // raised from there must not subscribe a second time.
  attached_ = true;
  subscription_ = container->listenState(
      taxpayerProvider,
      [this](const TaxpayerState& state) { apply(RemainingDocumentsSummary::of(state.taxpayer)); }, true);
}

// Takes over a new summary or its absence. An empty one hides the badge and clears the tooltip;
// since the subscription goes on, a later state with a count shows it again.
void RemainingDocumentsBadge::apply(const std::optional<RemainingDocumentsSummary>& summary) {
  summary_ = summary;
  setToolTip(summary_ ? summary_->tooltip() : QString());
  setVisible(summary_.has_value());
  updateGeometry();
  update();
}

void RemainingDocumentsBadge::paintRing(QPainter& painter, const QRectF& box, double fill, const QColor& color,
                                        char16_t icon, int iconSize) {
  // The stroke is a twelfth of the box but at least 3 px: a 32 px ring gets 3, a 76 px ring about
  // 6.3.
  const qreal stroke = std::max<qreal>(3, box.width() / 12);
  // The pen is centred on its path, so the path is moved in by half a stroke to keep the whole
  // line inside the box.
  const QRectF arc = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(withAlpha255(color, 45), stroke, Qt::SolidLine, Qt::RoundCap));
  painter.drawEllipse(arc);
  if (fill > 0) {
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
    // start of 90 * 16 is therefore twelve o'clock and the negative span runs clockwise: a fill of
    // 0.25 gives -1440, a quarter turn to three o'clock.
    painter.drawArc(arc, 90 * 16, -static_cast<int>(fill * 360 * 16));
  }
  painter.setFont(MaterialIcons::font(iconSize));
  painter.setPen(color);
  painter.drawText(box, Qt::AlignCenter, QString(QChar(icon)));
}

void RemainingDocumentsBadge::paintEvent(QPaintEvent*) {
  if (!summary_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (inputs_.compact) {
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Without a ratio the ring is drawn full. The ring takes its colour from countLevel, as the
    // tile does, whereas the card uses level.
    paintRing(painter, box, summary_->ratio.value_or(1.0), roleColor(colorOf(summary_->countLevel), this), glyphOf(summary_->icon), 15);
  } else if (inputs_.fullCard) {
    paintCard(painter);
  } else {
    paintTile(painter);
  }
}

// Expects summary_ to be set, which paintEvent has checked. Positions follow from the icon square:
// at the hinted height of 84 the square spans 15 to 53 and the bar 63 to 69, which leaves 14 px,
// the same as the padding, above the bottom edge of the box.
void RemainingDocumentsBadge::paintTile(QPainter& painter) {
  const RemainingDocumentsSummary& s = *summary_;
  const QColor color = roleColor(colorOf(s.countLevel), this);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const bool dense = inputs_.dense;
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(inputs_.elevated ? Qt::NoPen : QPen(withAlpha255(color, 70), 1));
  painter.setBrush(withAlpha255(color, theme.dark ? 34 : 20));
  painter.drawRoundedRect(box, 12, 12);

  const int pad = dense ? 10 : 14;
  const int square = dense ? 30 : 38;
  const QRectF iconBox(box.left() + pad, box.top() + pad, square, square);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha255(color, 45));
  painter.drawRoundedRect(iconBox, 8, 8);
  painter.setFont(MaterialIcons::font(dense ? 17 : 21));
  painter.setPen(color);
  painter.drawText(iconBox, Qt::AlignCenter, QString(QChar(glyphOf(s.icon))));

  // The title has the row's whole width, at a smaller size where the side
  // menu is too narrow for it; the percent's pill ends the detail line below.
  const qreal right = box.right() - pad;
  // At a width of 200 and not dense, the text starts at 63 and the right edge is 185, so the title
  // has 122 px. The loop below goes down one pixel at a time from 13 to 11 (dense: 12 to 10), and
  // what still does not fit is elided.
  const qreal textLeft = iconBox.right() + 10;
  const QString title = QStringLiteral("Disponibilidad de emisión");
  QFont font = this->font();
  font.setPixelSize(dense ? 12 : 13);
  font.setWeight(QFont::DemiBold);
  while (font.pixelSize() > (dense ? 10 : 11) && QFontMetricsF(font).horizontalAdvance(title) > right - textLeft) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  painter.setFont(font);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  const QRectF titleBox(textLeft, iconBox.top() - 1, right - textLeft, square / 2.0 + 1);
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                   elideToPaint(this, QFontMetrics(font), title, static_cast<int>(titleBox.width())));
  // The detail line shares its row with the percent's pill, so 50 px are kept free when there is a
  // percent: the 122 px above become 72.
  qreal detailRight = right;
  if (s.percent) {
    paintPill(painter, this->font(), {right, iconBox.center().y() + 1}, QString::number(*s.percent) + u'%', color, dense ? 10 : 11);
    detailRight -= 50;
  }
  font.setPixelSize(dense ? 11 : 12);
  font.setWeight(QFont::Normal);
  painter.setFont(font);
  painter.setPen(roleColor(ColorRole::onSurfaceVariant, theme));
  const QString detail =
      s.unlimited ? QStringLiteral("Sin límite configurado") : s.countText() + QStringLiteral(" documentos");
  const QRectF detailBox(textLeft, iconBox.center().y(), detailRight - textLeft, square / 2.0);
  painter.drawText(detailBox, Qt::AlignLeft | Qt::AlignVCenter,
                   elideToPaint(this, QFontMetrics(font), detail, static_cast<int>(detailBox.width())));
  // The bar needs a ratio; without one the tile ends at the detail line.
  if (s.ratio) {
    paintBar(painter, QRectF(box.left() + pad, iconBox.bottom() + (dense ? 8 : 10), box.width() - 2 * pad, dense ? 4 : 6),
             *s.ratio, color);
  }
}

// Expects summary_ to be set, as paintTile does. The ring stands at the left, the texts run beside
// it and, unless the window is narrow, a column with the large number stands at the right.
void RemainingDocumentsBadge::paintCard(QPainter& painter) {
  const RemainingDocumentsSummary& s = *summary_;
  const QColor color = roleColor(colorOf(s.level), this);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const bool narrow = isNarrowCard();
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(inputs_.elevated ? Qt::NoPen : QPen(withAlpha255(color, 70), 1));
  painter.setBrush(withAlpha255(color, theme.dark ? 34 : 20));
  painter.drawRoundedRect(box, 16, 16);

  const int pad = 18;
  const qreal ring = narrow ? 56 : 76;
  const QRectF ringBox(box.left() + pad, box.center().y() - ring / 2, ring, ring);
  paintRing(painter, ringBox, s.ratio.value_or(1.0), color, glyphOf(s.icon), narrow ? 22 : 28);

  // right marks where the texts must end, and moves left when the number column is drawn.
  qreal right = box.right() - pad;
  if (!narrow) {
    QFont big = this->font();
    big.setPixelSize(30);
    big.setWeight(QFont::Bold);
    painter.setFont(big);
    painter.setPen(color);
    const QRectF number(right - 110, box.top() + pad, 110, 40);
    painter.drawText(number, Qt::AlignRight | Qt::AlignVCenter,
                     s.unlimited ? QStringLiteral("∞") : QString::number(s.remaining));
    QFont small = this->font();
    small.setPixelSize(12);
    small.setWeight(QFont::Normal);
    painter.setFont(small);
    painter.setPen(roleColor(ColorRole::onSurfaceVariant, theme));
    painter.drawText(QRectF(right - 110, number.bottom(), 110, 18), Qt::AlignRight | Qt::AlignVCenter,
                     s.percent ? QString::number(*s.percent) + u'%' : QStringLiteral("documentos"));
    // Takes off the 110 px column and a gap of 14 px, so the texts do not run into the number.
    right -= 124;
  }

  // On a narrow card 320 px wide the ring spans 19 to 75, so the texts start at 91 and end at 301.
  // The title gets 140 of those 210 px, since 70 are held back for the pill.
  const qreal left = ringBox.right() + 16;
  QFont font = this->font();
  font.setPixelSize(15);
  font.setWeight(QFont::Bold);
  painter.setFont(font);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  const QString title = QStringLiteral("Disponibilidad de emisión");
  const qreal top = box.top() + pad;
  // On a phone the title takes a smaller size before it would be shortened;
  // the pill keeps its room after it.
  const qreal titleRoom = right - left - 70;
  while (font.pixelSize() > 12 && QFontMetricsF(font).horizontalAdvance(title) > titleRoom) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  painter.setFont(font);
  // Rounded up: a fraction of a pixel short is enough to shorten the title.
  const qreal titleWidth = std::min<qreal>(std::ceil(QFontMetricsF(font).horizontalAdvance(title)), titleRoom);
  painter.drawText(QRectF(left, top, titleWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   elideToPaint(this, QFontMetrics(font), title, static_cast<int>(titleWidth)));
  const QString status = s.cardStatus(narrow);
  QFont pillFont = font;
  pillFont.setPixelSize(10);
  // Must measure as paintPill does, in bold at 10 px plus 14. paintPill wants the right edge, so
  // the width is added here and taken off there, which leaves the pill starting 8 px after the
  // title.
  const qreal pillWidth = QFontMetricsF(pillFont).horizontalAdvance(status) + 14;
  paintPill(painter, this->font(), {left + titleWidth + 8 + pillWidth, top + 2}, status, color, 10);

  font.setPixelSize(13);
  font.setWeight(QFont::Normal);
  painter.setFont(font);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  const QString count = s.unlimited ? QStringLiteral("Documentos electrónicos sin límite")
                                    : s.countText() + QStringLiteral(" documentos disponibles");
  painter.drawText(QRectF(left, top + 28, right - left, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   elideToPaint(this, QFontMetrics(font), count, static_cast<int>(right - left)));
  font.setPixelSize(12);
  painter.setFont(font);
  painter.setPen(roleColor(ColorRole::onSurfaceVariant, theme));
  // A plan code made of blanks counts as no code and gets the general line.
  const QString plan = s.planCode && !s.planCode->trimmed().isEmpty() ? QStringLiteral("Plan ") + s.planCode->trimmed()
                                                                      : QStringLiteral("Periodo de emisión actual");
  painter.drawText(QRectF(left, top + 50, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter, plan);
  if (s.ratio) paintBar(painter, QRectF(left, top + 76, right - left, 6), *s.ratio, color);
}

}  // namespace tallora
