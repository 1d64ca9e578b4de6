/*
 * Builds the widgets of the password pages. cardPage lays out the frame and returns the card with
 * its empty column, into which the page then adds the icon, headings, notices and buttons made by
 * the other functions. The widgets are created with a parent, so Qt's object tree frees them.
 * Object names and dynamic properties mark them for styling and lookup.
 */
#include "features/auth/presentation/pages/auth_page_parts.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

// Expects a page without a layout, since Qt does not install a second one; call it once per page.
AuthPageParts::Card AuthPageParts::cardPage(QWidget* page, const QString& title, std::function<void()> onBack) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("AuthAppBar"));
  bar->setFixedHeight(56);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 16, 0);
  auto* back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("AppBarBack"));
  back->setToolTip(QStringLiteral("Volver"));
  back->setAutoRaise(true);
  back->setIcon(MaterialIcons::icon(MaterialIcons::arrowBack, ColorRole::onSurface));
  back->setIconSize(QSize(22, 22));
  back->setFixedSize(40, 40);
  // With page as the context object, Qt drops the connection when the page is destroyed, so onBack
  // cannot run after that.
  QObject::connect(back, &QToolButton::clicked, page, std::move(onBack));
  barRow->addWidget(back);
  QLabel* barTitle = textLabel(title, {TextStyle::title, TextWeight::semibold}, bar);
  barTitle->setObjectName(QStringLiteral("AppBarTitle"));
  barRow->addWidget(barTitle, 1);
  outer->addWidget(bar);

  auto* scroll = new QScrollArea(page);
  // Lets the canvas grow to the viewport, which gives the stretches above and below the card room
  // to centre it; content taller than the viewport scrolls instead.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll, 1);
  auto* canvas = new QWidget(scroll);
  auto* centre = new QVBoxLayout(canvas);
  centre->setContentsMargins(24, 24, 24, 24);
  centre->addStretch(1);
  auto* card = new QFrame(canvas);
  card->setProperty("card", "signin");
  // With the 32-pixel margins below, the content is at most 460 - 64 = 396 pixels wide.
  card->setMaximumWidth(460);
  // Maximum keeps the card from growing taller than its content asks for.
  card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(10);
  centre->addWidget(card, 0, Qt::AlignHCenter);
  centre->addStretch(1);
  // Done after the canvas has its layout, as QScrollArea requires for the widget to show.
  scroll->setWidget(canvas);
  return Card{card, column};
}

QLabel* AuthPageParts::iconTile(char16_t glyph, QWidget* parent) {
  auto* tile = new QLabel(MaterialIcons::glyph(glyph), parent);
  tile->setProperty("textRole", "accentIcon");
  // The glyph is a character of the icon font, so the label needs that font to draw it as an icon.
  tile->setFont(MaterialIcons::font(30));
  tile->setFixedSize(64, 64);
  tile->setAlignment(Qt::AlignCenter);
  return tile;
}

QLabel* AuthPageParts::heading(const QString& text, QWidget* parent) {
  QLabel* label = textLabel(text, {TextStyle::headline}, parent);
  label->setObjectName(QStringLiteral("PageHeading"));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

QLabel* AuthPageParts::subtitle(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QStringLiteral("PageSubtitle"));
  label->setProperty("textRole", "subheading");
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  return label;
}

QFrame* AuthPageParts::notice(const QString& kind, char16_t glyph, const QString& text, QWidget* parent) {
  auto* box = new QFrame(parent);
  box->setObjectName(QStringLiteral("AuthNotice"));
  // Qt evaluates style sheet property selectors when a widget is polished, so changing this on a
  // visible box needs a repolish.
  box->setProperty("notice", kind);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(glyph), box);
  icon->setFont(MaterialIcons::font(22));
  // Top alignment keeps the icon beside the first line when the text wraps.
  row->addWidget(icon, 0, Qt::AlignTop);
  auto* label = new QLabel(text, box);
  label->setObjectName(QStringLiteral("AuthNoticeText"));
  label->setWordWrap(true);
  row->addWidget(label, 1);
  return box;
}

QPushButton* AuthPageParts::button(const QString& variant, char16_t glyph, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setProperty("variant", variant);
  button->setCursor(Qt::PointingHandCursor);
  if (glyph != 0) {
    // Only "filled" takes the onAccent colour; another variant, such as "tonal" or an unknown
    // name, gets accentText.
    const ColorRole colour = variant == QStringLiteral("filled") ? ColorRole::onAccent : ColorRole::accentText;
    button->setIcon(MaterialIcons::icon(glyph, colour));
  }
  return button;
}

}  // namespace tallora
