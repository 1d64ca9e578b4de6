/*
 * Builds a row of checkable buttons from a fixed table and reports the granularity of a clicked
 * one through a callback. The selection is not stored here: show() receives it and sets the check,
 * glyph and margins of each button to match. The table and segments_ share their indexes, which is
 * how show() and segment() get from a granularity to its button.
 */
#include "features/analytics/presentation/widgets/granularity_selector.h"

#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tallora {
namespace {

struct Segment {
  Granularity value;
  const char* label;
  char16_t icon;
};

// The order here is the order on screen, and the first and last entries get the rounded ends.
const QList<Segment> kSegments{{Granularity::day, "Diario", AnalyticsUi::kDay},
                               {Granularity::month, "Mensual", AnalyticsUi::kMonth},
                               {Granularity::year, "Anual", AnalyticsUi::kWeek}};

}  // namespace

GranularitySelector::GranularitySelector(std::function<void(Granularity)> onChoose, QWidget* parent)
    : QWidget(parent), onChoose_(std::move(onChoose)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  for (qsizetype i = 0; i < kSegments.size(); ++i) {
    const Segment segment = kSegments.at(i);
    auto* button = new QPushButton(this);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // The style sheet below picks the corners and borders by this property, so it is set before
    // the sheet is applied.
    button->setProperty("segment", i == 0 ? "first" : (i + 1 == kSegments.size() ? "last" : "middle"));
    // The glyph and the label side by side: the icon font draws only the first.
    auto* inner = new QHBoxLayout(button);
    inner->setSpacing(6);
    QLabel* icon = AnalyticsUi::icon(segment.icon, 16, ColorRole::onSurface, button);
    icon->setObjectName(QStringLiteral("segmentIcon"));
    QLabel* label =
        textLabel(QLatin1String(segment.label), {.style = TextStyle::caption, .weight = TextWeight::semibold}, button);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(icon);
    inner->addWidget(label);
    // The segment is captured by value because the loop's copy is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, segment](bool) {
      // The selected one stays selected; the notifier ignores it again anyway.
      if (onChoose_) onChoose_(segment.value);
    });
    segments_ << button;
    row->addWidget(button);
  }
  row->addStretch(1);
  // The middle and last segments drop their left border, so neighbours share one line instead of
  // two. The 17 px radius is half the minimum height of 34.
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QPushButton { color: @onSurface; background: transparent; border: 1px solid @outline;"
                           " min-height: 34px; }"
                           "QPushButton:checked { background: @accentSoft; color: @accent; }"
                           "QPushButton[segment=\"first\"] { border-top-left-radius: 17px; border-bottom-left-radius: 17px; }"
                           "QPushButton[segment=\"middle\"] { border-left: none; }"
                           "QPushButton[segment=\"last\"] { border-left: none; border-top-right-radius: 17px;"
                           " border-bottom-right-radius: 17px; }"));
}

void GranularitySelector::show(Granularity selected, bool compact) {
  for (qsizetype i = 0; i < kSegments.size(); ++i) {
    const Segment& segment = kSegments.at(i);
    QPushButton* button = segments_.at(i);
    const bool chosen = segment.value == selected;
    button->setChecked(chosen);
    // Compact, the chosen segment keeps its own icon and is told apart by its colours alone.
    const char16_t glyph = chosen && !compact ? AnalyticsUi::kCheck : segment.icon;
    button->findChild<QLabel*>(QStringLiteral("segmentIcon"))->setText(MaterialIcons::glyph(glyph));
    const int inner = compact ? 10 : 14;
    button->layout()->setContentsMargins(inner, 0, inner, 0);
    // The button's own size hint does not count the layout inside it, so the minimum width is
    // taken from that layout after the glyph and margins have changed. Compact margins of 10
    // instead of 14 save 8 px a segment.
    button->setMinimumWidth(button->layout()->sizeHint().width());
  }
}

QPushButton* GranularitySelector::segment(Granularity granularity) const {
  for (qsizetype i = 0; i < kSegments.size(); ++i) {
    if (kSegments.at(i).value == granularity) return segments_.at(i);
  }
  // Reached for a granularity that has no entry in the table.
  return nullptr;
}

}  // namespace tallora
