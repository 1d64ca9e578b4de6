#pragma once

#include "presentation/theme/material_icons.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QList>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tallora::testing {

// Contrast as WCAG 2 defines it, from the colours actually drawn.
inline double relativeLuminance(QRgb colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

inline double contrastRatio(QRgb a, QRgb b) {
  double lighter = relativeLuminance(a);
  double darker = relativeLuminance(b);
  if (lighter < darker) std::swap(lighter, darker);
  return (lighter + 0.05) / (darker + 0.05);
}

// The contrast of what is drawn in `box` of `image`: its most common colour is
// the background, and the colour that stands out most from it is the ink (the
// core of a glyph's stem reaches the text's full colour; its antialiased
// edges never stand out more than it).
inline double drawnContrast(const QImage& image, const QRect& box) {
  QHash<QRgb, int> counts;
  const QRect area = box.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) ++counts[line[x] | 0xFF000000u];
  }
  if (counts.isEmpty()) return 21.0;
  QRgb background = counts.constBegin().key();
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > counts.value(background)) background = it.key();
  }
  double best = 1.0;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    best = std::max(best, contrastRatio(background, it.key()));
  }
  return best;
}

struct LowContrastText {
  QString widget;  // class and object name
  QString text;
  double ratio = 0;
  double needed = 0;
};

namespace detail {

inline QString shownText(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->pixmap().isNull() ? label->text() : QString();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  return {};
}

// WCAG AA: 4.5:1 for text, 3:1 for large text (24 px, or 18.66 px bold) and
// for icons, which are graphics that carry meaning.
inline double neededContrast(const QWidget* widget) {
  const QFont font = widget->font();
  if (font.family() == MaterialIcons::fontFamily()) return 3.0;
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
  const bool large = pixels >= 24.0 || (pixels >= 18.66 && font.weight() >= QFont::Bold);
  return large ? 3.0 : 4.5;
}

}  // namespace detail

// Every enabled text, button, field and icon (an icon font's glyph, or a
// button's only picture) shown in `window` whose drawn contrast with its own
// background is below WCAG AA. Disabled controls are exempt, as the guideline
// says.
inline QList<LowContrastText> lowContrastTexts(QWidget* window) {
  const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal scale = image.devicePixelRatio();
  QList<LowContrastText> found;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // A dialog or popup parented here is a window of its own, not in this picture.
    if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window) continue;
    QString text = detail::shownText(widget).trimmed();
    QRect box = widget->contentsRect();
    double needed = detail::neededContrast(widget);
    // A button that shows only an icon: the icon, a graphic that carries meaning.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && text.isEmpty() && !button->icon().isNull()) {
      text = QStringLiteral("icon ") + (button->toolTip().isEmpty() ? button->accessibleName() : button->toolTip());
      const QSize icon = button->iconSize().boundedTo(box.size());
      box = QRect(box.center() - QPoint(icon.width() / 2, icon.height() / 2), icon);
      needed = 3.0;
    }
    if (text.isEmpty()) continue;
    // An icon font's glyph on a tile: the glyph's own square, not the tile's
    // corners against what is around it.
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && widget->font().family() == MaterialIcons::fontFamily()) {
      const int side = std::min({widget->fontMetrics().height(), box.width(), box.height()});
      box = QStyle::alignedRect(widget->layoutDirection(), label->alignment(), QSize(side, side), box);
    }
    // Only what is shown whole: a text cut by a scrolled view's edge may show no ink.
    const QRect visible = widget->visibleRegion().boundingRect().intersected(box);
    if (visible.width() < 4 || visible.height() < box.height()) continue;
    // Under another widget (a swipe's actions below their tile) nothing of it is drawn.
    const QWidget* top = window->childAt(widget->mapTo(window, visible.center()));
    if (top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget)) continue;
    const QRect inWindow(widget->mapTo(window, visible.topLeft()) * scale, visible.size() * scale);
    const double ratio = drawnContrast(image, inWindow);
    if (ratio + 0.01 < needed) {
      found.append({QStringLiteral("%1#%2").arg(QString::fromUtf8(widget->metaObject()->className()), widget->objectName()),
                    text.left(60), ratio, needed});
    }
  }
  return found;
}

// How far the edge of `field` (its border, else its fill) stands out from
// what surrounds it in `image`, a picture of its window: a field that does
// not, without focus, cannot be found at all (WCAG asks 3:1 of a control's
// boundary).
inline double boundaryContrast(const QImage& image, QWidget* field) {
  const qreal scale = image.devicePixelRatio();
  const QRect box(field->mapTo(field->window(), QPoint(0, 0)) * scale, field->size() * scale);
  const int band = std::max(2, int(2 * scale));
  // What surrounds it: the commonest colour just outside its left and right edges.
  QHash<QRgb, int> counts;
  for (int y = box.top() + band; y <= box.bottom() - band; ++y) {
    for (const int x : {box.left() - band, box.right() + band}) {
      if (image.rect().contains(x, y)) ++counts[image.pixel(x, y) | 0xFF000000u];
    }
  }
  if (counts.isEmpty()) return 21.0;
  QRgb around = counts.constBegin().key();
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > counts.value(around)) around = it.key();
  }
  // The field's own outermost pixels, on every side.
  double best = 1.0;
  const QRect inner = box.adjusted(band, band, -band, -band);
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (inner.contains(x, y) || !image.rect().contains(x, y)) continue;
      best = std::max(best, contrastRatio(around, image.pixel(x, y)));
    }
  }
  return best;
}

}  // namespace tallora::testing
