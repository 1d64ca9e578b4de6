/*
 * Draws a list's page controls in three styles and asks for pages without turning them itself. A
 * style builds just the parts it has, so optional ones are tested for null. present stores the
 * position in at_ and refreshes the parts from it; clicks and keys end in request, which checks
 * the target against at_ and emits pageRequested. The page shown changes only when present is
 * called with a new position. Pages count from 0 inside and from 1 on screen.
 */
#include "presentation/widgets/paging_bar.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/paging_keys.h"
#include "presentation/widgets/progress_ring.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace tallora {
namespace {

QToolButton* iconButton(const QString& tooltip, int size, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setProperty("variant", "icon");
  button->setToolTip(tooltip);
  // The button has an icon and no text, so the tooltip doubles as its name for screen readers.
  button->setAccessibleName(tooltip);
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(size, size);
  return button;
}

}  // namespace

PagingBar::PagingBar(Style style, QWidget* parent) : QWidget(parent), style_(style) {
  setObjectName(QStringLiteral("PagingBar"));
  // Must come before the connections and present: each builder creates previous_, next_ and ring_,
  // which are used there without a null check.
  switch (style_) {
    case Style::desktop: buildDesktop(); break;
    case Style::numbered: buildNumbered(); break;
    case Style::narrow: buildNarrow(); break;
  }
  // The slots read at_ at the click, so one connection stays right for every later position.
  connect(previous_, &QAbstractButton::clicked, this, [this] { request(at_.page - 1); });
  connect(next_, &QAbstractButton::clicked, this, [this] { request(at_.page + 1); });
  if (first_) connect(first_, &QAbstractButton::clicked, this, [this] { request(0); });
  if (last_) connect(last_, &QAbstractButton::clicked, this, [this] { request(at_.totalPages - 1); });
  // Gives labels, icons and enabled states a first value before the owner presents a position.
  present({});
}

void PagingBar::buildDesktop() {
  setMinimumHeight(64);
  summaryLabel_ = new QLabel(this);
  summaryLabel_->setObjectName(QStringLiteral("PagingBarSummary"));
  summaryLabel_->setProperty("textRole", "muted");
  // With its width ignored, a long summary cannot widen the bar; the stretch in the row gives it
  // the room that is left.
  summaryLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ring_ = new ProgressRing(16, AppTheme::accent(), this);
  first_ = iconButton(QStringLiteral("Primera página"), 36, this);
  previous_ = iconButton(QStringLiteral("Página anterior"), 36, this);
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PagingBarPage"));
  // Texts narrower than this leave the buttons beside them in place when the number of digits
  // changes.
  pageLabel_->setMinimumWidth(92);
  pageLabel_->setAlignment(Qt::AlignCenter);
  QFont bold = pageLabel_->font();
  bold.setWeight(QFont::Bold);
  pageLabel_->setFont(bold);
  next_ = iconButton(QStringLiteral("Página siguiente"), 36, this);
  last_ = iconButton(QStringLiteral("Última página"), 36, this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 8, 12, 8);
  row->addWidget(summaryLabel_, 1);
  for (QWidget* part : {static_cast<QWidget*>(ring_), static_cast<QWidget*>(first_), static_cast<QWidget*>(previous_),
                        static_cast<QWidget*>(pageLabel_), static_cast<QWidget*>(next_), static_cast<QWidget*>(last_)}) {
    row->addWidget(part);
  }
}

void PagingBar::buildNumbered() {
  setMinimumHeight(58);
  ring_ = new ProgressRing(16, AppTheme::accent(), this);
  summaryLabel_ = new QLabel(this);
  summaryLabel_->setObjectName(QStringLiteral("PagingBarSummary"));
  summaryLabel_->setTextFormat(Qt::RichText);
  summaryLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  previous_ = iconButton(QStringLiteral("Página anterior (←)"), 34, this);
  next_ = iconButton(QStringLiteral("Página siguiente (→)"), 34, this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(0);
  row->addWidget(ring_);
  row->addSpacing(10);
  row->addWidget(summaryLabel_, 1);
  row->addSpacing(24);
  row->addWidget(previous_);
  row->addSpacing(4);
  // Page buttons and ellipses get a layout of their own, so rebuildItems can replace them without
  // touching the arrows.
  itemsRow_ = new QHBoxLayout;
  itemsRow_->setSpacing(3);
  row->addLayout(itemsRow_);
  row->addSpacing(4);
  row->addWidget(next_);
}

void PagingBar::buildNarrow() {
  setMinimumHeight(64);
  // Needed for a QWidget subclass to paint the background and top border of its style sheet.
  setAttribute(Qt::WA_StyledBackground);
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QWidget#PagingBar { background: @surfaceLowest; border-top: 1px solid @divider; }"
                           "QPushButton { background: transparent; border: none; font-weight: 600; padding: 8px; }"));
  auto* previous = new QPushButton(QStringLiteral("Anterior"), this);
  auto* next = new QPushButton(QStringLiteral("Siguiente"), this);
  // The label before the forward chevron.
  next->setLayoutDirection(Qt::RightToLeft);
  previous_ = previous;
  next_ = next;
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PagingBarPage"));
  pageLabel_->setAlignment(Qt::AlignCenter);
  QFont bold = pageLabel_->font();
  bold.setWeight(QFont::Bold);
  pageLabel_->setFont(bold);
  caption_ = textLabel(QStringLiteral("Página"),
                       {TextStyle::overline, TextWeight::regular, ColorRole::onSurfaceVariant}, this);
  caption_->setAlignment(Qt::AlignCenter);
  ring_ = new ProgressRing(16, AppTheme::accent(), this);
  auto* centre = new QVBoxLayout;
  centre->setSpacing(0);
  centre->addWidget(ring_, 0, Qt::AlignHCenter);
  centre->addWidget(pageLabel_);
  centre->addWidget(caption_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 12, 10);
  // Three equal stretches keep the page number in the middle although the two button texts differ
  // in length.
  row->addWidget(previous_, 1, Qt::AlignLeft);
  row->addLayout(centre, 1);
  row->addWidget(next_, 1, Qt::AlignRight);
}

// The format needs two place markers: the lower-numbered one takes the page, the other the total.
// It is used by the desktop style from the next present on.
void PagingBar::setPageFormat(const QString& format) { pageFormat_ = format; }

void PagingBar::present(const Position& at, const QString& summary) {
  at_ = at;
  // Page 2 of 5 is shown as 3. Without pages the number is 0, so the narrow style reads "0 / 0"
  // and not "1 / 0".
  const int shown = at.totalPages <= 0 ? 0 : at.page + 1;
  ring_->setVisible(at.loading);
  previous_->setEnabled(at.hasPrevious && !at.loading);
  next_->setEnabled(at.hasNext && !at.loading);
  // First and last follow their neighbours: where there is no previous page, there is no earlier
  // first one to go to.
  if (first_) first_->setEnabled(previous_->isEnabled());
  if (last_) last_->setEnabled(next_->isEnabled());
  switch (style_) {
    case Style::desktop:
      summaryLabel_->setText(summary);
      pageLabel_->setText(pageFormat_.arg(shown).arg(at.totalPages));
      break;
    case Style::numbered:
      // The numbered bar disappears when there are no pages; a single page still shows it.
      setVisible(at.totalPages >= 1);
      // The label reads rich text, so the summary is escaped, or a "<" in it would be taken as
      // markup.
      summaryLabel_->setText(QStringLiteral("<span style=\"font-weight:600\">%1</span><span style=\"color:%2\">"
                                            "&nbsp;&nbsp;·&nbsp;&nbsp;Página %3 de %4</span>")
                                 .arg(summary.toHtmlEscaped(), cssColor(roleColor(ColorRole::onSurfaceVariant, this)))
                                 .arg(shown)
                                 .arg(at.totalPages));
      rebuildItems();
      break;
    case Style::narrow:
      pageLabel_->setText(QStringLiteral("%1 / %2").arg(shown).arg(at.totalPages));
      // The ring stands in for the number while loading; the accessible name below still tells the
      // position.
      pageLabel_->setVisible(!at.loading);
      setAccessibleName(QStringLiteral("Página %1 de %2").arg(shown).arg(at.totalPages));
      break;
  }
  // Comes after the enabled states are set, because the narrow style picks its colours from them.
  paintIcons();
}

void PagingBar::rebuildItems() {
  for (QWidget* item : std::as_const(items_)) {
    itemsRow_->removeWidget(item);
    // Deleted later, not at once: a receiver of pageRequested may call present directly, and then
    // the button whose click is still being handled is among these items.
    item->deleteLater();
  }
  items_.clear();
  for (const std::optional<int>& page : pageItems(at_.totalPages, at_.page)) {
    if (!page) {
      auto* ellipsis = new QLabel(QStringLiteral("…"), this);
      ellipsis->setFixedSize(24, 34);
      ellipsis->setAlignment(Qt::AlignCenter);
      itemsRow_->addWidget(ellipsis);
      items_ << ellipsis;
      continue;
    }
    const int index = *page;
    const bool selected = index == at_.page;
    auto* button = new QPushButton(QString::number(index + 1), this);
    // Names and labels count from 1, while the index passed to request counts from 0: index 4 is
    // "PagingBarPage-5".
    button->setObjectName(QStringLiteral("PagingBarPage-%1").arg(index + 1));
    button->setToolTip(QStringLiteral("Página %1").arg(index + 1));
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    // The current page looks selected and cannot be clicked; while a page loads, none of the
    // buttons can.
    button->setEnabled(!at_.loading && !selected);
    button->setProperty("selected", selected);
    AppTheme::setThemedStyleSheet(
        button, selected ? QStringLiteral("QPushButton { background: @accent; color: white; border: none;"
                                          " border-radius: 10px; font-weight: 700; padding: 0; }")
                         : QStringLiteral("QPushButton { background: transparent; color: @onSurface; border: none;"
                                          " border-radius: 10px; font-weight: 500; padding: 0; }"
                                          "QPushButton:hover { background: @onSurfaceFaint; }"
                                          "QPushButton:disabled { color: @onSurfaceDisabled; }"));
    // The index is captured by value, as the loop's variables are gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, index] { request(index); });
    itemsRow_->addWidget(button);
    items_ << button;
  }
}

// The chevrons point back and forward, mirrored in right-to-left text; the
// narrow style draws its actions in the accent's text colour while they are enabled.
void PagingBar::paintIcons() {
  const QColor muted = roleColor(ColorRole::onSurfaceVariant, this);
  const QColor accentText = roleColor(ColorRole::accentText, this);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const auto paint = [&](QAbstractButton* button, char16_t glyph) {
    // Only the desktop style has first and last buttons.
    if (!button) return;
    const bool accent = style_ == Style::narrow && button->isEnabled();
    // The icon's colour is fixed when it is made, so a changed state or theme needs a new icon.
    button->setIcon(MaterialIcons::icon(glyph, accent ? accentText : muted));
    if (style_ == Style::narrow) {
      AppTheme::setThemedStyleSheet(button, accent ? QStringLiteral("color: @accentText;")
                                                   : QStringLiteral("color: @onSurfaceVariant;"));
    }
  };
  paint(first_, rtl ? MaterialIcons::lastPage : MaterialIcons::firstPage);
  paint(previous_, rtl ? MaterialIcons::chevronRight : MaterialIcons::chevronLeft);
  paint(next_, rtl ? MaterialIcons::chevronLeft : MaterialIcons::chevronRight);
  paint(last_, rtl ? MaterialIcons::firstPage : MaterialIcons::lastPage);
}

void PagingBar::request(std::optional<int> page) {
  // The one gate for clicks and keys: nothing is asked for while loading, outside 0 to totalPages
  // - 1, or for the page already shown. On page 4 of 5 pages, a step forward asks for 5 and is
  // dropped.
  if (!page || at_.loading || *page < 0 || *page >= at_.totalPages || *page == at_.page) return;
  emit pageRequested(*page);
}

bool PagingBar::handleKey(const QKeyEvent* event, bool enabled, bool withPageKeys) {
  const PagingKeys::Outcome outcome =
      PagingKeys::read(event,
                       {.page = at_.page, .totalPages = at_.totalPages, .first = !at_.hasPrevious,
                        .last = !at_.hasNext, .canPage = enabled && !at_.loading},
                       withPageKeys);
  // A key without a target arrives as an empty optional, which request ignores.
  request(outcome.target);
  // Tells whether PagingKeys took the key, not whether a page was asked for, since request may
  // still drop the target.
  return outcome.handled;
}

// Lists the page buttons, with an empty entry for each gap. Up to 7 pages are listed in full;
// beyond that come the first, the last and the current page with its neighbours, widened to five
// pages near either end. With 20 pages, page 10 gives 0, gap, 9, 10, 11, gap, 19, and page 2 gives
// 0 to 4, gap, 19.
QList<std::optional<int>> PagingBar::pageItems(int totalPages, int currentPage) {
  QList<std::optional<int>> items;
  if (totalPages < 1) return items;
  if (totalPages <= 7) {
    for (int i = 0; i < totalPages; ++i) items << i;
    return items;
  }
  // The set sorts the pages and drops duplicates, so the rules below may overlap freely.
  // currentPage goes in as it is and must be a valid page.
  std::set<int> pages{0, totalPages - 1, currentPage};
  for (int i = currentPage - 1; i <= currentPage + 1; ++i) {
    // At either end one neighbour does not exist: page 0 adds only 0 and 1.
    if (i >= 0 && i < totalPages) pages.insert(i);
  }
  // Page 3 is the last to use the fixed block, as its neighbour 4 ends it; page 4 gives 0, gap, 3,
  // 4, 5 in a long list.
  if (currentPage <= 3) {
    for (int i = 0; i <= 4; ++i) pages.insert(i);
  }
  if (currentPage >= totalPages - 4) {
    // The mirror of the start: of 20 pages, 16 and up show 15 to 19. With at least 8 pages here,
    // the first index cannot fall below 3.
    for (int i = totalPages - 5; i <= totalPages - 1; ++i) pages.insert(i);
  }
  std::optional<int> previous;
  for (int page : pages) {
    // A step of more than 1 means pages were left out: 8 pages at page 3 give 0 to 4, one gap for
    // 5 and 6, then 7.
    if (previous && page - *previous > 1) items << std::nullopt;
    items << page;
    previous = page;
  }
  return items;
}

QString PagingBar::summaryText() const {
  // The narrow style has no summary, so its text is empty.
  if (!summaryLabel_) return {};
  if (summaryLabel_->textFormat() != Qt::RichText) return summaryLabel_->text();
  QTextDocument document;
  // The numbered style's label holds markup; the document turns it back into the words the user
  // reads.
  document.setHtml(summaryLabel_->text());
  // Leaves ordinary spaces where the markup has non-breaking ones, so the result compares equal to
  // normally typed text.
  return document.toPlainText().replace(QChar(0xA0), u' ');
}

QString PagingBar::pageText() const {
  // Empty when no number is on show: the numbered style has no such label, and the narrow one
  // hides it while loading.
  if (!pageLabel_ || (style_ == Style::narrow && at_.loading)) return {};
  return pageLabel_->text();
}

// Reads the ring's own flag, so it also answers while the bar is not on screen.
bool PagingBar::isShowingProgress() const { return !ring_->isHidden(); }

void PagingBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  const QEvent::Type type = event->type();
  // Icons are drawn with a fixed colour and direction, so a change of either calls for new ones.
  if (type == QEvent::PaletteChange || type == QEvent::LayoutDirectionChange) paintIcons();
}

// The desktop styles sit on a line along their top; the narrow one draws it
// with its style sheet.
void PagingBar::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (style_ == Style::narrow) return;
  // The temporary painter ends with the statement, which closes the painting before the event
  // returns.
  QPainter(this).fillRect(QRect(0, 0, width(), 1), AppTheme::themeOf(this).divider);
}

}  // namespace tallora
