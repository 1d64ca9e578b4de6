/*
 * Builds the settings screen as a scrolling column: a header card, three titled groups of
 * expandable section rows and a footer, under a header bar that shows only in narrow windows. The
 * constructor creates the widgets once, and group() records the rows it makes in tiles_, which
 * tile() searches later. placeLayout() turns the narrow or wide decision into geometry and
 * visibility; it runs at the end of construction and again on resize and show. The page has no
 * layout of its own, so the scroll area and the bar stay where placeLayout() puts them.
 */
#include "features/settings/presentation/pages/settings_page.h"

#include "presentation/navigation/app_navigator.h"
#include "core/config/app_version.h"
#include "features/settings/presentation/widgets/expandable_settings_tile.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_spacing.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {
namespace {

// The column stops growing at this width; on a wider page the stretches on both sides share what
// is left.
constexpr int kMaxColumnWidth = 880;

QWidget* headerCard(QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("SettingsHeaderCard"));
  card->setProperty("card", true);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(18, 16, 18, 16);
  row->setSpacing(14);
  auto* badge = new QLabel(MaterialIcons::glyph(MaterialIcons::settings), card);
  badge->setObjectName(QStringLiteral("SettingsHeaderBadge"));
  badge->setFont(MaterialIcons::font(26));
  badge->setAlignment(Qt::AlignCenter);
  badge->setFixedSize(52, 52);
  // The radius is half of the 52 px side, so the badge is drawn as a full circle.
  AppTheme::setThemedStyleSheet(badge, QStringLiteral("QLabel#SettingsHeaderBadge { background: @accent; color: @onAccent; border-radius: 26px; }"));
  row->addWidget(badge);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* title = textLabel(QStringLiteral("Configuración"), {TextStyle::amount}, card);
  title->setObjectName(QStringLiteral("SettingsHeaderTitle"));
  texts->addWidget(title);
  QLabel* line = textLabel(QStringLiteral("Preferencias de este dispositivo"),
                           {TextStyle::body, {}, ColorRole::onSurfaceVariant}, card);
  texts->addWidget(line);
  row->addLayout(texts, 1);
  return card;
}

}  // namespace

SettingsPage::SettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SettingsPage"));
  AppMobileAppBar::declarePageBar(this, kNarrowBelow);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("SettingsScroll"));
  // The content follows the viewport's width. With the horizontal bar switched off below, it has
  // to fit that width, as there is no scrolling sideways.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the page's own background show through the scroll area.
  scroll_->viewport()->setAutoFillBackground(false);

  auto* content = new QWidget;
  auto* centre = new QHBoxLayout(content);
  column_ = new QWidget(content);
  column_->setMaximumWidth(kMaxColumnWidth);
  centre->addStretch();
  // The large factor gives the column the whole width until it reaches its maximum; only then do
  // the stretches, whose factor is 0, receive any. With 1200 px between the margins the column
  // takes 880 and about 160 stay free on each side.
  centre->addWidget(column_, 1000);
  centre->addStretch();
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(22);
  column->addWidget(headerCard(column_));
  column->addWidget(group(QStringLiteral("Dispositivo"),
                          {SettingsSection::printing, SettingsSection::assistant, SettingsSection::permissions,
                           SettingsSection::notifications},
                          column_));
  column->addWidget(group(QStringLiteral("Personalización"), {SettingsSection::appearance, SettingsSection::locale}, column_));
  column->addWidget(group(QStringLiteral("Seguridad"), {SettingsSection::security, SettingsSection::privacy}, column_));
  footer_ = new QWidget(column_);
  auto* lines = new QVBoxLayout(footer_);
  lines->setContentsMargins(0, 4, 0, 0);
  lines->setSpacing(2);
  for (const QString& value : {QStringLiteral("Tallora"), QStringLiteral("Versión ") + AppVersion::number()}) {
    QLabel* line = textLabel(value, {TextStyle::body, {}, ColorRole::onSurfaceVariant}, footer_);
    line->setAlignment(Qt::AlignHCenter);
    lines->addWidget(line);
  }
  column->addWidget(footer_);
  // Takes up spare height, so on a tall page the groups stay together at the top.
  column->addStretch();
  // The content was created without a parent, and the scroll area takes ownership of it here.
  // placeLayout() reaches it through scroll_->widget(), so this has to come first.
  scroll_->setWidget(content);

  appBar_ = new AppMobileAppBar({.title = QStringLiteral("Configuración"),
                                 .canPop = AppNavigator::canPopFrom(this),
                                 .pop = AppNavigator::popFrom(this)},
                                systemClock(), this);
  appBar_->setLocationPath(QStringLiteral("/settings"));
  // Must stay last: placeLayout() uses scroll_, footer_ and appBar_, which have no initial values
  // before the constructor assigns them.
  placeLayout();
}

// Builds one titled box and appends its tiles to tiles_, so that list follows the order in which
// the groups are created. The parts are parented as they are made; the caller only has to add the
// returned box to a layout.
QWidget* SettingsPage::group(const QString& title, const QList<SettingsSection>& sections, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  QLabel* heading = textLabel(title.toUpper(), {TextStyle::body, TextWeight::bold, ColorRole::onSurfaceVariant}, box);
  heading->setObjectName(QStringLiteral("SettingsSectionTitle"));
  heading->setContentsMargins(4, 0, 0, 0);
  column->addWidget(heading);
  auto* frame = new QFrame(box);
  frame->setObjectName(QStringLiteral("SettingsMenuSection"));
  // Set on the frame but also naming the dividers: they are its children, so the sheet reaches
  // them as well.
  AppTheme::setThemedStyleSheet(
      frame, QStringLiteral("QFrame#SettingsMenuSection { background: @surfaceLowest; border: 1px solid @cardBorder;"
                            " border-radius: 16px; }"
                            "QFrame#SettingsMenuDivider { background: @cardBorder; border: none; }"));
  auto* rows = new QVBoxLayout(frame);
  rows->setContentsMargins(0, 4, 0, 4);
  rows->setSpacing(0);
  for (qsizetype i = 0; i < sections.size(); ++i) {
    // Lines go between rows only: four sections get three dividers, a single one would get none.
    if (i > 0) {
      auto* divider = new QFrame(frame);
      divider->setObjectName(QStringLiteral("SettingsMenuDivider"));
      divider->setFixedHeight(1);
      auto* line = new QHBoxLayout;
      // The left margin lines the divider up with the row's texts: 16 px header margin, 36 px icon
      // and 14 px spacing in ExpandableSettingsTile make 66. Change them together.
      line->setContentsMargins(66, 0, 1, 0);
      line->addWidget(divider);
      rows->addLayout(line);
    }
    auto* tile = new ExpandableSettingsTile(sections[i], frame);
    tiles_ << tile;
    rows->addWidget(tile);
  }
  column->addWidget(frame);
  return box;
}

// Returns null for a section that no group lists. The constructor's three groups cover all eight
// sections, so a new one must be added to a group before it can be found here.
ExpandableSettingsTile* SettingsPage::tile(SettingsSection section) const {
  for (ExpandableSettingsTile* tile : tiles_) {
    if (tile->section() == section) return tile;
  }
  return nullptr;
}

// Measures the top-level window, not the page, which may be narrower. A window exactly
// kNarrowBelow wide counts as wide.
bool SettingsPage::isNarrow() const { return window()->width() < kNarrowBelow; }

void SettingsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeLayout();
}

// The page may have been built before it was put in its window, so the width read by isNarrow()
// can differ by the time it is shown.
void SettingsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeLayout();
}

void SettingsPage::placeLayout() {
  const bool narrow = isNarrow();
  scroll_->setGeometry(rect());
  appBar_->setVisible(narrow);
  footer_->setVisible(narrow);
  const QMargins insets = AppSpacing::pageInsets();
  // Narrow: the content scrolls under the translucent header, starting below it.
  const int top = narrow ? AppMobileAppBar::kHeight + 16 : insets.top();
  // The insets belong to the content's layout, not to the scroll area, so they scroll along with
  // the groups.
  scroll_->widget()->layout()->setContentsMargins(insets.left(), top, insets.right(), insets.bottom());
  if (narrow) {
    appBar_->setGeometry(0, 0, width(), AppMobileAppBar::kHeight);
    // The bar overlaps the scroll area, its sibling, and has to be stacked above it to stay
    // visible.
    appBar_->raise();
  }
}

}  // namespace tallora
