/*
 * Draws the taxes of one type: a row of type buttons, a scrolling body and a pager, with a table
 * when wide and a card list when narrow. present() stores the type and state it is given, and
 * render() builds the body from them and from the search text and page kept here. Taps on taxes,
 * types and buttons leave through the Actions callbacks, and a changed state comes back through
 * present(). Searching and paging need no callback, only another render(). The search field and
 * create button are handed to the page actions once the view is visible and wide.
 */
#include "features/tax/presentation/views/taxes_content.h"

#include "features/tax/presentation/widgets/tax_form.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/desktop_table_search_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/table_share_cell.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tallora {
namespace {


// The order of the type buttons. render() and typeButton() pair a button with its type by index,
// so `typeButtons_` must be filled in this same order.
const QList<TaxType> kTypes{TaxType::iva, TaxType::ice, TaxType::irbpnr};

// A cell's text that gives up its end, whole in its tooltip, before it widens the column.
QLabel* elided(QLabel* label) {
  // Ignored takes the text's own width out of the layout's reckoning, so a long name gets the room
  // left over and no more.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setToolTip(label->text());
  return label;
}

QLabel* taxTile(int side, int glyphSize, QWidget* parent) {
  auto* tile = new QLabel(MaterialIcons::glyph(MaterialIcons::percent), parent);
  tile->setFont(MaterialIcons::font(glyphSize));
  tile->setFixedSize(side, side);
  tile->setAlignment(Qt::AlignCenter);
  // The table's 34-pixel tile gets corners of 10 pixels; another size gets half its side, so the
  // list's 40-pixel tile has a radius of 20 and is a circle.
  AppTheme::setThemedStyleSheet(tile, QStringLiteral("color: @accent; background: @accentSoft; border-radius: %1px;")
                                          .arg(side == 34 ? 10 : side / 2));
  return tile;
}

// A 1-pixel line in the divider colour of the theme it is shown in.
class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent, int indent = 0) : QWidget(parent), indent_(indent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The colour is looked up at each paint, so a repaint is enough to follow a change of theme.
    // The indent moves only the left end of the line.
    QPainter(this).fillRect(rect().adjusted(indent_, 0, 0, 0), AppTheme::themeOf(this).divider);
  }

 private:
  int indent_;
};

// A data row: a tap anywhere opens the tax; tinted while the pointer is over it.
class TaxRowPressable : public QWidget {
 public:
  TaxRowPressable(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  bool hovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent*) override {
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hovered_ = false;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release must fall inside the row, so a press dragged off it opens nothing. The tap comes
    // last because it can lead to a render() that replaces this row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
  }
  void paintEvent(QPaintEvent*) override {
    if (!hovered_) return;
    QColor tint = AppTheme::accent();
    tint.setAlphaF(0.055);
    QPainter(this).fillRect(rect(), tint);
  }

 private:
  std::function<void()> onTap_;
  bool hovered_ = false;
};

// A scroll area that counts a wheel turn upwards at its top as a pull.
class PullableScrollArea : public QScrollArea {
 public:
  std::function<void()> onPull;
  bool pullEnabled = false;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    // Only an upward turn with the content already at its top is a pull; other turns scroll as
    // usual. One gesture can send several wheel events and so several pulls, which is why the
    // `onPull` handler checks for a refresh already under way.
    if (pullEnabled && onPull && event->angleDelta().y() > 0 && verticalScrollBar()->value() == 0) {
      onPull();
      event->accept();
      return;
    }
    QScrollArea::wheelEvent(event);
  }
};

}  // namespace

TaxesContent::TaxesContent(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("TaxesContent"));
  build();
}

TaxesContent::~TaxesContent() {
  // A view that never asked for page actions, such as one that stayed narrow, leaves them alone.
  if (actionsRegistered_) clearPageActions(this);
}

// Creates the parts that last as long as the widget, in their order from top to bottom. render()
// later shows, hides or restyles them and replaces only the widget inside the scroll area.
void TaxesContent::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  typeBar_ = new QWidget(this);
  typeBar_->setObjectName(QStringLiteral("TaxTypeBar"));
  typeBar_->setAttribute(Qt::WA_StyledBackground);
  auto* typeRow = new QHBoxLayout(typeBar_);
  typeRow->setContentsMargins(16, 12, 16, 12);
  typeRow->setSpacing(8);
  for (TaxType type : kTypes) {
    auto* button = new QPushButton(taxTypeValue(type), typeBar_);
    button->setObjectName(QStringLiteral("TaxType-") + taxTypeValue(type));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    connect(button, &QPushButton::clicked, this, [this, type] { handleTypeChanged(type); });
    typeButtons_ << button;
    typeRow->addWidget(button);
  }
  typeRow->addStretch(1);
  column->addWidget(typeBar_);

  refreshing_ = LoadStateView::busyLine(this);
  refreshing_->setObjectName(QStringLiteral("TaxRefreshBar"));
  refreshing_->hide();
  column->addWidget(refreshing_);
  mobileDivider_ = new Divider(this);
  mobileDivider_->hide();
  column->addWidget(mobileDivider_);

  pullIndicator_ = new ProgressRing(22, AppTheme::accent(), this);
  pullIndicator_->hide();
  column->addWidget(pullIndicator_, 0, Qt::AlignHCenter);

  auto* body = new PullableScrollArea;
  body->setParent(this);
  body->onPull = [this] {
    // `state_` is the last state presented, so pulls are ignored from the moment a running refresh
    // has been shown here.
    if (actions_.refresh && !state_.isRefreshing) actions_.refresh();
  };
  // `body_` is later cast back to PullableScrollArea in render(), so it must never point to
  // another kind of scroll area.
  body_ = body;
  body_->setObjectName(QStringLiteral("TaxesBody"));
  body_->setFrameShape(QFrame::NoFrame);
  body_->setWidgetResizable(true);
  body_->viewport()->setAutoFillBackground(false);
  column->addWidget(body_, 1);

  desktopPager_ = new PagingBar(PagingBar::Style::desktop, this);
  desktopPager_->setObjectName(QStringLiteral("TaxDesktopPagination"));
  mobilePager_ = new PagingBar(PagingBar::Style::narrow, this);
  mobilePager_->setObjectName(QStringLiteral("TaxMobilePagination"));
  mobilePager_->hide();
  for (PagingBar* pager : {desktopPager_, mobilePager_}) {
    // Both pagers lead to the same page number, so the place in the list survives a switch between
    // the wide and narrow layouts.
    connect(pager, &PagingBar::pageRequested, this, &TaxesContent::showPage);
    column->addWidget(pager);
  }

  search_ = new DesktopTableSearchField(QStringLiteral("Buscar en impuestos"));
  search_->setObjectName(QStringLiteral("TaxesSearchField"));
  search_->setFixedWidth(300);
  gap_ = new QWidget;
  gap_->setFixedWidth(8);
  create_ = new QPushButton(QStringLiteral("Nuevo impuesto"));
  create_->setObjectName(QStringLiteral("TaxesCreateButton"));
  create_->setProperty("variant", "filled");
  create_->setIcon(MaterialIcons::icon(MaterialIcons::add, ColorRole::onAccent));
  // These three have no place in the column. As hidden children they are owned from the start and
  // stay out of sight until registerActions() hands them over, which may never happen on a narrow
  // view.
  for (QWidget* action : {static_cast<QWidget*>(search_), gap_, static_cast<QWidget*>(create_)}) {
    action->setParent(this);
    action->hide();
  }
  connect(search_, &DesktopTableSearchField::changed, this, &TaxesContent::handleSearch);
  connect(search_, &DesktopTableSearchField::clearRequested, this, &TaxesContent::clearSearch);
  connect(create_, &QPushButton::clicked, this, [this] {
    if (actions_.create) actions_.create();
  });
}

void TaxesContent::handleSearch(const QString& value) {
  // Setting only the query puts the page back to 0: a search typed on page 3 starts at its first
  // matches.
  listing_ = {.query = value};
  render();
}

void TaxesContent::clearSearch() {
  search_->clear();
  // Reset here as well, without relying on the field to report its own clearing.
  listing_ = {};
  render();
}

void TaxesContent::handleTypeChanged(TaxType type) {
  // The search goes before the type is announced, because TaxesPage answers selectType by calling
  // present() at once; otherwise the new type's rows would first be drawn filtered by the old
  // text. The render() at the end covers a tap on the type already chosen, where the page does
  // nothing but the search must still vanish.
  search_->clear();
  listing_ = {};
  if (actions_.selectType) actions_.selectType(type);
  render();
}

void TaxesContent::showPage(int page) {
  // Stored as asked; the listing clamps it when the rows are drawn.
  listing_.page = page;
  render();
}

void TaxesContent::firstPage() { showPage(0); }

void TaxesContent::previousPage() { showPage(listing_.page > 0 ? listing_.page - 1 : listing_.page); }

void TaxesContent::nextPage() {
  // Pages count from 0: with 3 pages, page 1 moves on to 2, and page 2 stays because 2 + 1 is not
  // below 3. With no matches the total is 0 and the page stays too.
  showPage(listing_.page + 1 < listing_.totalPages(state_.taxes) ? listing_.page + 1 : listing_.page);
}

void TaxesContent::lastPage() { showPage(listing_.totalPages(state_.taxes) - 1); }

// Keeps the search and the page, so a refresh or an edited tax does not send the user back to the
// start. If the new list is shorter, the listing shows its last page.
void TaxesContent::present(TaxType type, const TaxesState& state) {
  type_ = type;
  state_ = state;
  render();
}

// A type missing from `kTypes` has index -1, for which value() returns null instead of failing.
QPushButton* TaxesContent::typeButton(TaxType type) const { return typeButtons_.value(kTypes.indexOf(type)); }
// Also right in the narrow layout, since render() fills the desktop pager even while it is hidden.
QString TaxesContent::rangeText() const { return desktopPager_->summaryText(); }
QString TaxesContent::pageText() const { return pagination()->pageText(); }
QString TaxesContent::messageTitle() const { return messageTitle_ ? messageTitle_->text() : QString(); }
QString TaxesContent::messageText() const { return messageText_ ? messageText_->text() : QString(); }

// Searches the desktop pager only, and gives null when no button carries that tooltip.
QAbstractButton* TaxesContent::pagerButton(const QString& tooltip) const {
  for (QAbstractButton* button : {desktopPager_->firstButton(), desktopPager_->previousButton(),
                                  desktopPager_->nextButton(), desktopPager_->lastButton()}) {
    if (button->toolTip() == tooltip) return button;
  }
  return nullptr;
}

void TaxesContent::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Rebuilding the body is needed only when the width crosses the breakpoint; any other resize
  // just fits the columns of the table already there.
  if ((width() < Breakpoints::kNarrowPage) != narrow_) render();
  fitColumns();
}

// Every column whole; beside the side menu of a small window the code goes.
void TaxesContent::fitColumns() {
  // Column 1 is the code, counted from the name at 0. `tableRows_` is empty while a list, message
  // or spinner is shown, and then there is nothing to fit.
  if (!tableRows_.isEmpty()) fitShareColumns(tableRows_, {1}, body_->viewport()->width());
}

void TaxesContent::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Earlier calls to render() found the view invisible and skipped the page actions; this one can
  // register them.
  render();
}

void TaxesContent::registerActions() {
  if (actionsRegistered_) return;
  // Set before the timer fires, so the renders that come in between do not queue it again.
  actionsRegistered_ = true;
  // Deferred because render() calls this in the middle of a show or resize event. The view may be
  // hidden again by the time the timer runs, hence the second check.
  QTimer::singleShot(0, this, [self = QPointer<TaxesContent>(this)] {
    if (self && self->isVisible()) setPageActions(self, {self->search_, self->gap_, self->create_});
  });
}

// Builds the centred notice used for errors, an empty type and a search without matches. It also
// points `messageTitle_` and `messageText_` at its labels, so they are valid only while this view
// is the current body.
QWidget* TaxesContent::messageView(char16_t icon, const QString& title, const QString& body, bool retry) {
  auto* view = new QWidget(this);
  view->setObjectName(QStringLiteral("TaxMessageState"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(24, 32, 24, 32);
  column->setSpacing(10);
  column->addStretch(1);
  auto* glyph = new QLabel(MaterialIcons::glyph(icon), view);
  glyph->setFont(MaterialIcons::font(48));
  glyph->setProperty("textRole", "icon");
  glyph->setAlignment(Qt::AlignCenter);
  messageTitle_ = textLabel(title, {TextStyle::title}, view);
  messageTitle_->setAlignment(Qt::AlignCenter);
  messageTitle_->setWordWrap(true);
  messageText_ = new QLabel(body, view);
  messageText_->setProperty("textRole", "muted");
  messageText_->setAlignment(Qt::AlignCenter);
  messageText_->setWordWrap(true);
  column->addWidget(glyph);
  column->addWidget(messageTitle_);
  column->addWidget(messageText_);
  if (retry) {
    QPushButton* button = LoadStateView::makeRetryButton(view);
    button->setObjectName(QStringLiteral("TaxRetry"));
    connect(button, &QPushButton::clicked, this, [this] {
      if (actions_.retry) actions_.retry();
    });
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  return view;
}

// Builds the header and one row per tax. The layouts are gathered with the header's first and
// become `tableRows_`, so that fitColumns() treats captions and cells alike and they stay in line.
QWidget* TaxesContent::desktopTable(const QList<Tax>& taxes) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  auto* table = new QWidget(this);
  table->setObjectName(QStringLiteral("TaxDesktopTable"));
  auto* column = new QVBoxLayout(table);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const auto line = [&] { return new Divider(table); };
  const auto cells = [](QHBoxLayout* row, const QList<QWidget*>& parts) {
    // One share for each of name, code, fee and status. A fifth part is not shared out but fixed
    // at 32 pixels, for the edit button.
    static constexpr int kShares[] = {28, 12, 12, 16};
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i < 4) {
        addShareCell(row, parts[i], kShares[i]);
      } else {
        parts[i]->setFixedWidth(32);
        row->addWidget(parts[i]);
      }
    }
  };
  auto* header = new QWidget(table);
  header->setObjectName(QStringLiteral("TaxTableHeader"));
  header->setAttribute(Qt::WA_StyledBackground);
  // The colour is worked out for the theme the view has now; each render() that builds a table
  // works it out again.
  header->setStyleSheet(AppTheme::resolveStyleSheet(QStringLiteral("QWidget#TaxTableHeader { background: @surfaceLow; }"),
                                                    theme));
  header->setFixedHeight(44);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(20, 0, 16, 0);
  headerRow->setSpacing(12);
  QList<QWidget*> captions;
  for (const QString& caption : {QStringLiteral("NOMBRE"), QStringLiteral("CÓDIGO"), QStringLiteral("TARIFA"),
                                 QStringLiteral("ESTADO")}) {
    QLabel* label = textLabel(caption, {TextStyle::body, TextWeight::bold, ColorRole::onSurfaceVariant}, header);
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.35);
    label->setFont(font);
    captions << label;
  }
  // An empty fifth cell above the edit buttons; without it the captions would spread over more
  // width than the cells beneath them.
  captions << new QWidget(header);
  cells(headerRow, captions);
  QList<QBoxLayout*> columns{headerRow};
  column->addWidget(line());
  column->addWidget(header);
  column->addWidget(line());
  for (qsizetype i = 0; i < taxes.size(); ++i) {
    // A copy for the two handlers below to capture: the list belongs to render() and is gone by
    // the time a row is tapped.
    const Tax tax = taxes[i];
    // Lines go between rows, so the first gets none here: the header's lower line is already above
    // it. The line after the loop closes the table.
    if (i > 0) column->addWidget(line());
    auto* row = new TaxRowPressable([this, tax] { if (actions_.edit) actions_.edit(tax); }, table);
    row->setObjectName(QStringLiteral("tax-row-") + tax.id);
    row->setFixedHeight(60);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(20, 0, 16, 0);
    rowLayout->setSpacing(12);
    auto* nameCell = new QWidget(row);
    auto* nameRow = new QHBoxLayout(nameCell);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(10);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(elided(textLabel(tax.name, {TextStyle::body, TextWeight::bold}, nameCell)));
    lines->addWidget(
        textLabel(taxTypeValue(tax.taxType), {TextStyle::body, {}, ColorRole::onSurfaceVariant}, nameCell));
    nameRow->addWidget(taxTile(34, 18, nameCell));
    nameRow->addLayout(lines, 1);
    auto* edit = new QToolButton(row);
    edit->setProperty("variant", "icon");
    edit->setToolTip(QStringLiteral("Editar impuesto"));
    edit->setIcon(MaterialIcons::icon(MaterialIcons::edit, ColorRole::accentText));
    edit->setIconSize(QSize(18, 18));
    edit->setCursor(Qt::PointingHandCursor);
    // The button takes its own clicks, so pressing it does not also count as a tap on the row
    // beneath and the form is asked for once.
    connect(edit, &QToolButton::clicked, this, [this, tax] {
      if (actions_.edit) actions_.edit(tax);
    });
    cells(rowLayout, {nameCell, elided(textLabel(tax.code, {TextStyle::body}, row)),
                      textLabel(tax.feeDisplay(), {TextStyle::body, TextWeight::bold}, row),
                      new TaxStatus(tax.status, row), edit});
    columns << rowLayout;
    column->addWidget(row);
    rows_ << row;
  }
  tableRows_ = columns;
  column->addWidget(line());
  column->addStretch(1);
  return table;
}

// The narrow counterpart of desktopTable(): one card with a tile per tax of the current page. It
// leaves `tableRows_` empty, as there are no columns to fit.
QWidget* TaxesContent::mobileList(const QList<Tax>& taxes) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  auto* holder = new QWidget(this);
  auto* outer = new QVBoxLayout(holder);
  outer->setContentsMargins(12, 12, 12, 12);
  auto* card = new QFrame(holder);
  card->setObjectName(QStringLiteral("TaxMobileCard"));
  card->setStyleSheet(AppTheme::resolveStyleSheet(
      QStringLiteral("QFrame#TaxMobileCard { background: @surfaceLowest; border: 1px solid @cardBorder;"
                     " border-radius: 16px; }"),
      theme));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(0);
  for (qsizetype i = 0; i < taxes.size(); ++i) {
    const Tax tax = taxes[i];
    // The line starts 72 pixels in, clear of the icon tile, which ends at 16 + 40 = 56.
    if (i > 0) column->addWidget(new Divider(card, 72));
    auto* tile = new TaxRowPressable([this, tax] { if (actions_.edit) actions_.edit(tax); }, card);
    tile->setObjectName(QStringLiteral("tax-tile-") + tax.id);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(taxTile(40, 20, tile));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(elided(textLabel(tax.name, {TextStyle::body, TextWeight::bold}, tile)));
    // The code and type share one line here, where the table has a code column; both texts give up
    // their end before they push the fee and status out.
    lines->addWidget(
        elided(textLabel(QStringLiteral("Código ") + tax.code + QStringLiteral(" · ") + taxTypeValue(tax.taxType),
                         {TextStyle::body, {}, ColorRole::onSurfaceVariant}, tile)));
    row->addLayout(lines, 1);
    auto* end = new QVBoxLayout;
    end->setSpacing(4);
    QLabel* fee = textLabel(tax.feeDisplay(), {TextStyle::emphasis, TextWeight::heavy}, tile);
    fee->setAlignment(Qt::AlignRight);
    end->addWidget(fee, 0, Qt::AlignRight);
    end->addWidget(new TaxStatus(tax.status, tile), 0, Qt::AlignRight);
    row->addLayout(end);
    auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), tile);
    chevron->setFont(MaterialIcons::font(20));
    chevron->setProperty("textRole", "muted");
    row->addWidget(chevron);
    column->addWidget(tile);
    // Held without ownership: the tile belongs to the view and goes with it, so render() empties
    // `rows_` before each new body.
    rows_ << tile;
  }
  outer->addWidget(card);
  outer->addStretch(1);
  return holder;
}

// Brings everything on screen in line with `type_`, `state_` and `listing_`. The body is built
// anew at each call, so rows and labels must not be kept by a caller across renders.
void TaxesContent::render() {
  // Settled first, because the choices below read it. A view without a width yet goes by its
  // window.
  narrow_ = width() > 0 ? width() < Breakpoints::kNarrowPage : window()->width() < Breakpoints::kNarrowPage;
  const QString label = taxTypeValue(type_);
  for (qsizetype i = 0; i < typeButtons_.size(); ++i) {
    const bool selected = kTypes[i] == type_;
    typeButtons_[i]->setProperty("selected", selected);
    AppTheme::setThemedStyleSheet(
        typeButtons_[i],
        selected ? QStringLiteral("QPushButton { background: @accent; color: @onAccent; font-weight: 700; border: none;"
                                  " border-radius: 18px; padding: 0 18px; }")
                 : QStringLiteral("QPushButton { background: @onSurfaceFaint; color: @onSurface; font-weight: 500; border: none;"
                                  " border-radius: 18px; padding: 0 18px; }"));
  }
  AppTheme::setThemedStyleSheet(typeBar_, QStringLiteral("QWidget#TaxTypeBar { border-bottom: 1px solid @divider; }"));
  refreshing_->setVisible(state_.isRefreshing);
  // While refreshing, the busy line takes the place of this divider.
  mobileDivider_->setVisible(narrow_ && !state_.isRefreshing);
  static_cast<PullableScrollArea*>(body_)->pullEnabled = narrow_;
  pullIndicator_->setVisible(narrow_ && state_.isRefreshing);

  // `all` holds the matches of every page and `shown` those of the current one, after the page has
  // been clamped.
  const QList<Tax> all = listing_.filtered(state_.taxes);
  const QList<Tax> shown = listing_.visible(state_.taxes);
  const int pages = listing_.totalPages(state_.taxes);
  const int safe = listing_.safePage(state_.taxes);
  // A failed load with no rows: the error view and its retry, also when the
  // server's message is blank; the pager would read like an empty catalogue.
  const bool failed = state_.errorMessage.has_value() && state_.taxes.isEmpty();
  // These point into the view about to be replaced, so they are emptied before the new one is
  // built. messageView() sets the labels again and the two row builders fill the lists.
  rows_.clear();
  tableRows_.clear();
  messageTitle_ = nullptr;
  messageText_ = nullptr;
  QWidget* view = nullptr;
  // The order of the cases matters. Rows already held stay on screen during a load, so the spinner
  // is only for an empty list; and it comes before the error, so a retry shows progress even if
  // the old message is still in the state.
  if (state_.isLoading && state_.taxes.isEmpty()) {
    bodyKind_ = QStringLiteral("spinner");
    view = new QWidget(this);
    auto* centre = new QVBoxLayout(view);
    centre->addWidget(new ProgressRing(32, AppTheme::accent(), view), 0, Qt::AlignCenter);
  } else if (failed) {
    bodyKind_ = QStringLiteral("error");
    const QString message = state_.errorMessage->trimmed().isEmpty()
                                ? QStringLiteral("No se pudieron cargar los impuestos.")
                                : *state_.errorMessage;
    view = messageView(MaterialIcons::cloudOff, QStringLiteral("No se pudieron cargar los impuestos"), message, true);
  } else if (state_.taxes.isEmpty()) {
    // The type has no taxes at all, unlike "no-results" below, where there are some but the search
    // matches none.
    bodyKind_ = QStringLiteral("empty");
    view = messageView(MaterialIcons::receipt, QStringLiteral("No hay impuestos ") + label,
                       QStringLiteral("Todavía no existen impuestos configurados para este tipo."), false);
  } else if (narrow_ ? all.isEmpty() : shown.isEmpty()) {
    // Both tests agree, since a clamped page is empty only when nothing matches: page 7 of 45
    // matches becomes page 2, with 5 rows.
    bodyKind_ = QStringLiteral("no-results");
    view = narrow_ ? messageView(MaterialIcons::searchOff, QStringLiteral("Sin resultados"),
                                 QStringLiteral("No se encontraron impuestos que coincidan con la búsqueda."), false)
                   : messageView(MaterialIcons::searchOff, QStringLiteral("Sin resultados"),
                                 QStringLiteral("No se encontraron impuestos que coincidan con \"") + listing_.query +
                                     QStringLiteral("\"."),
                                 false);
  } else if (narrow_) {
    bodyKind_ = QStringLiteral("list");
    view = mobileList(shown);
  } else {
    bodyKind_ = QStringLiteral("table");
    view = desktopTable(shown);
  }
  view->setAttribute(Qt::WA_TranslucentBackground);
  // Only the table may be wider than the viewport and need sideways scrolling; names wrap or
  // shorten in the other views.
  body_->setHorizontalScrollBarPolicy(bodyKind_ == QStringLiteral("table") ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
  // The old view may hold the button or row whose press led here.
  if (QWidget* old = body_->takeWidget()) {
    // Taken out first, because setWidget() would delete the previous view on the spot. Hidden at
    // once, it is deleted when control is back in the event loop and the press has been dealt
    // with.
    old->hide();
    old->deleteLater();
  }
  body_->setWidget(view);
  // The rows are new, so they need fitting even though the size has not changed.
  fitColumns();

  // With 45 matches on the last page, `safe` is 2 and `pages` 3: there is a previous page, but 2 +
  // 1 < 3 fails and there is no next one.
  const PagingBar::Position at{.page = safe, .totalPages = pages, .hasPrevious = safe > 0, .hasNext = safe + 1 < pages};
  desktopPager_->present(at, listing_.rangeText(state_.taxes));
  mobilePager_->present(at);
  desktopPager_->setVisible(!narrow_ && !failed);
  mobilePager_->setVisible(narrow_);

  // Wide only: on a narrow page TaxesPage shows an app bar with its own create button. Visibility
  // is checked because present() may run before the view is shown.
  if (!narrow_ && isVisible()) registerActions();
}

}  // namespace tallora
