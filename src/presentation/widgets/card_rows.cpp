/*
 * Builds card-style rows from small shared pieces: tinted pills and icon badges, a titled section
 * that frames a list of rows, a tappable title-and-value row, and an accordion row. Backgrounds
 * are written as role names in themed style sheets, so the theme supplies the actual colours. The
 * widgets are assembled in their constructors; after that the code here changes only a row's hover
 * background, and taps go out through callbacks. Widgets passed in are taken over: reparented
 * where they are shown, or deleted when a collapsed accordion has no place for them.
 */
#include "presentation/widgets/card_rows.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallora {

namespace CardUi {

// Gives a role name, not a colour value, so the result belongs in a sheet passed through
// AppTheme::setThemedStyleSheet().
QString tint(ColorRole color) { return roleName(softRoleOf(color)); }

QLabel* glyph(char16_t codePoint, int pixelSize, ColorRole color, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(codePoint), parent);
  label->setFont(MaterialIcons::font(pixelSize));
  setTextColor(label, color);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(pixelSize + 4, pixelSize + 4);
  return label;
}

QWidget* pill(const QString& label, ColorRole color, char16_t codePoint, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("CompanyPill"));
  AppTheme::setThemedStyleSheet(
      box, QStringLiteral("QFrame#CompanyPill { background: %1; border-radius: 11px; }").arg(tint(color)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(8, 3, 10, 3);
  row->setSpacing(5);
  // A zero code point means no icon: an 8 px dot with a radius of 4, a full circle, takes its
  // place.
  if (codePoint) {
    row->addWidget(glyph(codePoint, 14, color, box));
  } else {
    auto* dot = new QFrame(box);
    dot->setFixedSize(8, 8);
    AppTheme::setThemedStyleSheet(dot, QStringLiteral("background: %1; border-radius: 4px;").arg(roleName(color)));
    row->addWidget(dot);
  }
  QLabel* caption = textLabel(label, {TextStyle::caption, TextWeight::semibold, color}, box);
  caption->setObjectName(QStringLiteral("PillLabel"));
  row->addWidget(caption);
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

// Radius and icon follow from the size: 36 gives a radius of 9 and an icon of 36 / 2 + 2 = 20 px,
// whose 24 px label leaves 6 px on each side.
QWidget* badge(char16_t codePoint, ColorRole color, int size, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("CompanyBadge"));
  box->setFixedSize(size, size);
  AppTheme::setThemedStyleSheet(
      box, QStringLiteral("QFrame#CompanyBadge { background: %1; border-radius: %2px; }").arg(tint(color)).arg(size / 4));
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(glyph(codePoint, size / 2 + 2, color, box), 0, Qt::AlignCenter);
  return box;
}

}  // namespace CardUi

TaxpayerCompanySection::TaxpayerCompanySection(const QString& title, const QList<QWidget*>& children, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerCompanySection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // Without rows the section hides itself, so no bare title is left on the page. An explicitly
  // hidden widget stays hidden when its parent is shown.
  if (children.isEmpty()) {
    hide();
    return;
  }
  QLabel* heading = textLabel(title.toUpper(), {TextStyle::caption, TextWeight::semibold, CardColors::grey}, this);
  heading->setObjectName(QStringLiteral("SectionTitle"));
  column->addWidget(heading);
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("SectionCard"));
  AppTheme::setThemedStyleSheet(
      card, QStringLiteral("QFrame#SectionCard { background: @surface; border: 1px solid @cardBorder; border-radius: 14px; }"
                           "QFrame#SectionDivider { background: @cardBorder; border: none; }"));
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(0, 4, 0, 4);
  rows->setSpacing(0);
  for (qsizetype i = 0; i < children.size(); ++i) {
    if (i > 0) {
      auto* divider = new QFrame(card);
      divider->setObjectName(QStringLiteral("SectionDivider"));
      divider->setFixedHeight(1);
      auto* line = new QHBoxLayout;
      // 66 is the tile's left margin of 16, its badge of 36 and its spacing of 14, so the line
      // starts where the tile's text does. Changing one of those in the tile means changing this
      // too.
      line->setContentsMargins(66, 0, 0, 0);
      line->addWidget(divider);
      rows->addLayout(line);
    }
    // The card becomes the owner. Entries must not be null.
    children[i]->setParent(card);
    rows->addWidget(children[i]);
  }
  column->addWidget(card);
}

// Text that is blank or spells "null" in any case counts as missing: " NULL " gives "No
// disponible", while " 12 " gives "12".
QString TaxpayerCompanyTile::shownValue(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("No disponible");
  }
  return trimmed;
}

// The callback is moved out of `options` in the initialiser list, so the body must test `onTap_`,
// not options.onTap.
TaxpayerCompanyTile::TaxpayerCompanyTile(char16_t icon, ColorRole iconColor, const QString& title,
                                         const QString& value, Options options, QWidget* parent)
    : QFrame(parent), onTap_(std::move(options.onTap)) {
  setObjectName(QStringLiteral("TaxpayerCompanyTile"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(14);
  const Qt::Alignment align = options.multiline ? Qt::AlignTop : Qt::AlignVCenter;
  row->addWidget(CardUi::badge(icon, iconColor, 36, this), 0, align);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* heading = textLabel(title, {TextStyle::body, TextWeight::semibold}, this);
  heading->setObjectName(QStringLiteral("TileTitle"));
  texts->addWidget(heading);
  value_ = textLabel(shownValue(value), {TextStyle::note, {}, CardColors::grey}, this);
  value_->setObjectName(QStringLiteral("TileValue"));
  value_->setWordWrap(true);
  // Caps the wrapped value at two lines, or six when multiline, plus 2 px: with a line spacing of
  // 16 that is 34 or 98 px. Longer text is cut off at that height.
  value_->setMaximumHeight(value_->fontMetrics().lineSpacing() * (options.multiline ? 6 : 2) + 2);
  value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  texts->addWidget(value_);
  row->addLayout(texts, 1);
  if (options.trailing) {
    options.trailing->setParent(this);
    row->addWidget(options.trailing, 0, align);
  }
  if (onTap_) {
    setCursor(Qt::PointingHandCursor);
    QLabel* chevron = CardUi::glyph(CardGlyphs::chevronRight, 20, CardColors::grey, this);
    chevron->setObjectName(QStringLiteral("TileChevron"));
    row->addWidget(chevron, 0, align);
  }
  paintHover();
}

void TaxpayerCompanyTile::paintHover() {
  AppTheme::setThemedStyleSheet(
      this, hovered_ ? QStringLiteral("QFrame#TaxpayerCompanyTile { background: @surfaceLow; border-radius: 14px; }")
                     : QStringLiteral("QFrame#TaxpayerCompanyTile { background: transparent; }"));
}

void TaxpayerCompanyTile::enterEvent(QEnterEvent* event) {
  QFrame::enterEvent(event);
  if (!onTap_) return;
  hovered_ = true;
  paintHover();
}

void TaxpayerCompanyTile::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  if (!onTap_ || !hovered_) return;
  hovered_ = false;
  paintHover();
}

void TaxpayerCompanyTile::mouseReleaseEvent(QMouseEvent* event) {
  QFrame::mouseReleaseEvent(event);
  // Qt sends the release to the widget that was pressed even if the pointer has left it; the
  // rect() test lets the user drag off the row to back out.
  if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    // The copy keeps the callable alive if the action destroys this tile. For the same reason the
    // base handler runs first and nothing touches the tile after the call.
    const auto action = onTap_;
    action();
  }
}

TaxpayerCompanyStatus::TaxpayerCompanyStatus(bool isConfigured, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerCompanyStatus"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(isConfigured ? CardUi::pill(QStringLiteral("Configurado"), CardColors::green, CardGlyphs::check, this)
                                 : CardUi::pill(QStringLiteral("Pendiente"), CardColors::red, CardGlyphs::error, this));
}

namespace {

// The accordion's header: the whole row is one tap target.
class AccordionHeader : public QFrame {
 public:
  AccordionHeader(std::function<void()> onToggle, QWidget* parent) : QFrame(parent), onToggle_(std::move(onToggle)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle_) {
      // Copied as in the tile above: the toggle may replace the accordion this header belongs to.
      const auto action = onToggle_;
      action();
    }
  }

 private:
  std::function<void()> onToggle_;
};

}  // namespace

// `isExpanded` is read only during construction, and a tap just calls `onToggle`; nothing here
// opens or closes the tile afterwards. To switch, the owner has to build a new tile with the other
// value.
TaxpayerCompanyAccordionTile::TaxpayerCompanyAccordionTile(char16_t icon, ColorRole iconColor, const QString& title,
                                                           const QString& subtitle, bool isExpanded,
                                                           std::function<void()> onToggle, QWidget* content,
                                                           QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("TaxpayerCompanyAccordionTile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new AccordionHeader(std::move(onToggle), this);
  header_->setObjectName(QStringLiteral("AccordionHeader"));
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(14);
  row->addWidget(CardUi::badge(icon, iconColor, 36, header_));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // Wrapped, so a narrow window folds the texts instead of cutting the row.
  QLabel* heading = textLabel(title, {TextStyle::body, TextWeight::semibold}, header_);
  heading->setWordWrap(true);
  texts->addWidget(heading);
  QLabel* sub = textLabel(subtitle, {TextStyle::note, {}, CardColors::grey}, header_);
  sub->setObjectName(QStringLiteral("AccordionSubtitle"));
  sub->setWordWrap(true);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  if (trailing) row->addWidget(trailing);
  QLabel* chevron = CardUi::glyph(isExpanded ? CardGlyphs::expandMore : CardGlyphs::chevronRight, 20,
                                     CardColors::grey, header_);
  chevron->setObjectName(isExpanded ? QStringLiteral("ChevronDown") : QStringLiteral("ChevronForward"));
  row->addWidget(chevron);
  column->addWidget(header_);
  if (isExpanded && content) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("AccordionContent"));
    AppTheme::setThemedStyleSheet(panel, QStringLiteral("QFrame#AccordionContent { background: %1; border-radius: 12px; }").arg(CardUi::tint(iconColor)));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 16, 16, 16);
    content->setParent(panel);
    inner->addWidget(content);
    auto* holder = new QHBoxLayout;
    // No gap on top, as the header's own bottom margin of 12 already separates the panel.
    holder->setContentsMargins(12, 0, 12, 12);
    holder->addWidget(panel);
    column->addLayout(holder);
  } else if (content) {
    // A collapsed tile does not show or keep `content`, so it is deleted from the event loop.
    // Callers must not go on using the pointer, and a later expanded tile needs new content.
    content->deleteLater();
  }
}

}  // namespace tallora
