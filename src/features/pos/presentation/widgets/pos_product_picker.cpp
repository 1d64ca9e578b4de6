/*
 * Draws the state of a shared search flow as a results panel, and turns typing, keys and clicks
 * into calls on that flow. The signals of the search field and the flow's own changes mostly end
 * in render(), which reads the flow afresh and rebuilds the list only when the rows differ. List
 * items are bare placeholders, and placeTiles() gives widgets to those near the view. The flow
 * comes from the provider container, so it can be reached only once the widget sits under one;
 * showEvent() does that wiring. Additions run as detached coroutines, which may outlive the
 * picker.
 */
#include "features/pos/presentation/widgets/pos_product_picker.h"

#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_product_result_tile.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "features/pos/presentation/widgets/pos_product_search_face.h"
#include "features/product/presentation/providers/product_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/load_state_view.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// One pixel more than a tile, for the divider drawn under each item. Each row has exactly this
// height, and placeTiles() relies on it to turn a scroll position into a row number.
constexpr int kRowHeight = PosProductResultTile::kMinimumHeight + 1;
// Rows with a tile beyond each edge of the view: a short scroll shows tiles already filled in.
constexpr int kOverscan = 1;

// Whether two lists of rows would show the same tiles.
bool sameRows(const QList<ProductSummary>& a, const QList<ProductSummary>& b) {
  // Given both ends of both lists, std::equal also reports lists of different length as unequal,
  // so neither is read past its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ProductSummary& x, const ProductSummary& y) {
    return x.id == y.id && x.name == y.name && x.codeMain == y.codeMain && x.codeAuxiliar == y.codeAuxiliar &&
           x.categoryName == y.categoryName && x.service == y.service && x.inventory == y.inventory &&
           x.unit == y.unit && x.finalPrice == y.finalPrice;
  });
}

}  // namespace

PosProductPicker::PosProductPicker(QWidget* parent)
    : QWidget(parent),
      search_(new PosProductSearch(this)),
      errorBox_(new ErrorCard(QMargins(12, 10, 12, 10), this)),
      panel_(new QFrame(this)),
      caption_(new QLabel(QStringLiteral("RESULTADOS"), panel_)),
      count_(new QLabel(panel_)),
      progress_(LoadStateView::busyLine(panel_)),
      results_(new QListWidget(panel_)),
      footer_(new QLabel(panel_)),
      face_(new PosProductSearchFace(panel_)),
      rowsFade_(new QVariantAnimation(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(search_);
  layout->addWidget(errorBox_);
  errorBox_->layout()->setSpacing(10);
  setTextStyle(errorBox_->textLabel(), TextStyle::note);
  // A code typed by the cashier is shown as typed, never read as markup.
  errorBox_->textLabel()->setTextFormat(Qt::PlainText);
  errorBox_->textLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(panel_);

  panel_->setObjectName(QStringLiteral("posResultsPanel"));
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 8, 0, 8);
  panelLayout->setSpacing(4);
  auto* captionRow = new QHBoxLayout;
  captionRow->setContentsMargins(14, 0, 14, 0);
  caption_->setObjectName(QStringLiteral("posResultsCaption"));
  count_->setObjectName(QStringLiteral("posResultsCaption"));
  for (QLabel* caption : {caption_, count_}) {
    setTextStyle(caption, TextStyle::overline);
    QFont spaced = caption->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    caption->setFont(spaced);
  }
  captionRow->addWidget(caption_);
  captionRow->addStretch();
  captionRow->addWidget(count_);
  panelLayout->addLayout(captionRow);
  panelLayout->addWidget(progress_);
  results_->setObjectName(QStringLiteral("posProductResults"));
  results_->setFrameShape(QFrame::NoFrame);
  // Tab passes over the list, so the keyboard stays with the search field unless the list itself
  // is clicked.
  results_->setFocusPolicy(Qt::ClickFocus);
  // Makes the scroll bar count pixels. placeTiles() divides its value by kRowHeight, which would
  // give wrong rows if the bar counted items.
  results_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->installEventFilter(this);
  // Both need the filter: key presses arrive at the list, while the resize that matters to
  // placeTiles() arrives at its viewport.
  results_->viewport()->installEventFilter(this);
  connect(results_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PosProductPicker::placeTiles);
  // The list owns the effect. rowsOpacity() and fadeRows() cast whatever effect is installed to
  // this type without a check, so no other kind may replace it. A new opacity effect starts at
  // 0.7; the first render(), with the list not yet visible, sets it to 1.0 at once.
  results_->setGraphicsEffect(new QGraphicsOpacityEffect(results_));
  // The rows dim while a product is being added, and come back after.
  rowsFade_->setDuration(kRowsFadeMs);
  connect(rowsFade_, &QVariantAnimation::valueChanged, results_, [this](const QVariant& value) {
    static_cast<QGraphicsOpacityEffect*>(results_->graphicsEffect())->setOpacity(value.toDouble());
  });
  panelLayout->addWidget(results_);
  footer_->setObjectName(QStringLiteral("posResultsFooter"));
  setTextStyle(footer_, TextStyle::caption);
  footer_->setAlignment(Qt::AlignCenter);
  panelLayout->addWidget(footer_);
  panelLayout->addWidget(face_);
  // The tiles are styled from here through their object names, so a name changed in the tile must
  // change here too.
  AppTheme::setThemedStyleSheet(panel_, QStringLiteral(R"(
QFrame#posResultsPanel { background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 14px; }
QLabel#posResultsCaption, QLabel#posResultsFooter { color: @onSurfaceVariant; }
QListWidget#posProductResults { background: transparent; border: none; outline: none; }
QListWidget#posProductResults::item { border-bottom: 1px solid @divider; margin-left: 0px; }
QListWidget#posProductResults::item:hover { background: @accentFaint; }
QListWidget#posProductResults::item:selected { background: @accentSoft; }
QWidget#posResultTile QLabel { background: transparent; }
QLabel#posResultIcon { color: @accent; background: @accentSoft; border-radius: 12px; }
QLabel#posResultTitle { color: @onSurface; }
QLabel#posResultDetail { color: @onSurfaceVariant; }
QLabel#posResultPrice { color: @onSurface; }
QLabel#posResultChevron { color: @onSurfaceVariant; }
QProgressBar { background: @accentSoft; border: none; }
QProgressBar::chunk { background: @accent; }
)"));

  connect(search_, &PosProductSearch::searchRequested, this, [this](const QString& text) {
    const auto searching = flow();
    // An empty text with no query in force changes nothing, so no search is started. An empty text
    // after a query does go through, as that is what clears the results.
    if (!searching || (text.isEmpty() && searching->query().isEmpty())) return;
    searching->search(text);
  });
  connect(search_, &PosProductSearch::submitted, this, &PosProductPicker::onSubmitted);
  connect(search_, &PosProductSearch::edited, this, [this] {
    // New text takes the mark away, so that Enter submits what is typed and not a row marked
    // earlier. With no mark there is nothing to redraw.
    if (highlighted_ < 0) return;
    highlighted_ = -1;
    render();
  });
  connect(search_, &PosProductSearch::moveRequested, this, &PosProductPicker::moveHighlight);
  connect(search_, &PosProductSearch::escapePressed, this, [this] {
    // Dropped before the flow is called, so a redraw caused by the search already finds no mark.
    highlighted_ = -1;
    const auto searching = flow();
    if (!searching) return;
    searching->clearError();
    if (!searching->query().isEmpty()) {
      searching->search(QString());
    } else {
      // With no query there is nothing to clear in the flow, so the panel is redrawn here to take
      // the mark off.
      render();
    }
  });
  render();
}

QLineEdit* PosProductPicker::field() const { return search_->field(); }

PosProductResultTile* PosProductPicker::tile(int row) const {
  QListWidgetItem* item = results_->item(row);
  // A row outside the list has no item, and an item away from the view has no widget; both give
  // nullptr.
  return item ? qobject_cast<PosProductResultTile*>(results_->itemWidget(item)) : nullptr;
}

// isHidden() tells whether a widget was itself hidden, not whether it is on screen, so the panel
// has to be asked as well as the face.
QString PosProductPicker::stateText() const { return face_->isHidden() || panel_->isHidden() ? QString() : face_->text(); }

QString PosProductPicker::captionText() const {
  return caption_->isHidden() || panel_->isHidden() ? QString() : caption_->text() + u' ' + count_->text();
}

ProviderContainer* PosProductPicker::container() const { return ProviderScope::maybeOf(this); }

std::shared_ptr<PosProductSearchFlow> PosProductPicker::flow() const {
  ProviderContainer* scope = container();
  // Looked up on every call, so the picker can be built first and placed under a container later.
  return scope ? scope->read(posProductSearchFlowProvider) : nullptr;
}

void PosProductPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The active subscription doubles as the sign that the wiring is done. Without this check,
  // hiding and showing the picker would connect the flow again, and one addition would emit
  // productAdded twice.
  if (productsSubscription_.isActive() || !container()) return;
  productsSubscription_ = container()->listenState(productsProvider, [this](const ProductsState&) { render(); });
  const auto searching = flow();
  // A search left by another picker is not this field's.
  if (!searching->query().isEmpty() && searching->pendingCodes() == 0 && !searching->isAdding()) {
    // A flow with codes pending or an addition running is left as it is, so its work is not
    // disturbed by this picker appearing.
    searching->search(QString());
  }
  connect(searching.get(), &PosProductSearchFlow::changed, this, &PosProductPicker::render);
  connect(searching.get(), &PosProductSearchFlow::productAdded, this, [this](const QString& productId) {
    // Ready for the next code.
    highlighted_ = -1;
    field()->setFocus(Qt::OtherFocusReason);
    render();
    emit productAdded(productId);
  });
  // A code that added nothing stays out of the field (the next scan would be
  // glued to it); the flow's message names it. When it found rows by other
  // words (a name typed and Enter), the first is marked, so a second Enter
  // adds it; the next scan's keys drop the mark.
  connect(searching.get(), &PosProductSearchFlow::codeNotAdded, this, [this] {
    // Text in the field means the next code has already begun. Marking a row then would make its
    // Enter add that row instead of submitting the code.
    if (rows_.isEmpty() || panel_->isHidden() || !field()->text().isEmpty()) return;
    highlighted_ = 0;
    render();
  });
  render();
}

QString PosProductPicker::errorMessage() const {
  const auto searching = flow();
  return searching ? searching->error() : QString();
}

bool PosProductPicker::isAdding() const {
  const auto searching = flow();
  return searching && searching->isAdding();
}

void PosProductPicker::render() {
  const auto searching = flow();
  const QString error = searching ? searching->error() : QString();
  errorBox_->setText(error);
  errorBox_->setVisible(!error.isEmpty());
  const bool panelShown = searching && searching->showsResults();
  // A hidden panel counts as having no rows, so the list is emptied and no mark or tile survives
  // until it is shown again.
  const QList<ProductSummary> rows = panelShown ? searching->rows() : QList<ProductSummary>();
  const bool busy = searching && searching->isBusy();
  const bool adding = searching && searching->isAdding();
  search_->setBusy(busy);

  // Renders that change only the busy state, the error or the mark skip the rebuild, which keeps
  // the scroll position and the tiles. After a rebuild the mark is dropped, as its number could
  // now mean another product.
  if (!sameRows(rows, rows_) || results_->count() != rows.size()) {
    rows_ = rows;
    highlighted_ = -1;
    // Forgotten first: clearing may move the scroll bar, which places tiles.
    tiled_.clear();
    results_->clear();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
      auto* item = new QListWidgetItem(results_);
      // The width is left to the list; only the height counts, and it must equal the step
      // placeTiles() uses.
      item->setSizeHint(QSize(0, kRowHeight));
    }
    placeTiles();
  }
  if (highlighted_ >= results_->count()) highlighted_ = -1;
  if (highlighted_ >= 0) {
    results_->setCurrentRow(highlighted_);
    results_->scrollToItem(results_->item(highlighted_));
  } else {
    results_->setCurrentRow(-1);
    results_->clearSelection();
  }
  const int shown = std::min<int>(kVisibleRows, int(rows_.size()));
  // Up to four rows fit exactly, with 2 pixels to spare: three rows give 3 × kRowHeight + 2. With
  // more, the height is that of four rows plus 38 pixels, so the fifth begins to show and hints
  // that the list scrolls.
  results_->setFixedHeight(shown * kRowHeight + (rows_.size() > kVisibleRows ? 38 : 2));
  footer_->setText(highlighted_ >= 0 ? QStringLiteral("Pulsa Enter para agregar el producto marcado")
                                      : QStringLiteral("Selecciona un producto para agregarlo al carrito"));
  // Disabling the list also disables the tiles in it, so no second product can be clicked while
  // one is being added.
  results_->setEnabled(!adding);
  fadeRows(adding ? kAddingOpacity : 1.0);

  const bool hasRows = !rows_.isEmpty();
  panel_->setVisible(panelShown);
  caption_->setVisible(hasRows);
  count_->setText(QString::number(rows_.size()));
  count_->setVisible(hasRows);
  results_->setVisible(hasRows);
  footer_->setVisible(hasRows);
  progress_->setVisible(hasRows && busy);
  // Exactly one of the list and the face is shown. Rows win even during a new search, when only
  // the thin progress line tells that it is busy; the loading face is for a search with nothing to
  // show yet.
  if (hasRows) {
    face_->hide();
  } else if (busy) {
    face_->showLoading();
    face_->show();
  } else if (searching) {
    face_->showEmpty(searching->query());
    face_->show();
  } else {
    // Not yet placed under a container: nothing has been searched.
    face_->showInitial();
    face_->show();
  }
}

// Only the rows in view, and one more on each side, have a tile: a reply of
// any length costs a handful of widgets. The items themselves are plain rows
// of the list, so scrolling, selection and the keyboard work on all of them.
void PosProductPicker::placeTiles() {
  const int count = results_->count();
  const int top = results_->verticalScrollBar()->value();
  // Before the first layout the view is as tall as the rows it will show.
  const int height = std::max(results_->viewport()->height(), kVisibleRows * kRowHeight);
  // With h as the row height and a view of exactly four rows scrolled to 3h, the rows in view are
  // 3 to 6, and the overscan makes it 2 to 7. The maximum with 0 keeps the top from going
  // negative.
  const int first = std::max(0, top / kRowHeight - kOverscan);
  // The -1 picks the last pixel in view, so a row starting just below the edge is not counted as
  // visible. An empty list gives last = -1 and the loop that adds tiles does not run.
  const int last = std::min(count - 1, (top + height - 1) / kRowHeight + kOverscan);
  for (auto it = tiled_.begin(); it != tiled_.end();) {
    if (*it < first || *it > last) {
      // The widget and its number in tiled_ must go together. A number left behind would keep the
      // row blank when it scrolls back into view.
      results_->removeItemWidget(results_->item(*it));
      it = tiled_.erase(it);
    } else {
      ++it;
    }
  }
  for (int row = first; row <= last; ++row) {
    if (tiled_.contains(row)) continue;
    auto* tile = new PosProductResultTile(rows_.at(row));
    // Capturing the row number holds only because render() rebuilds the list, and so the tiles,
    // whenever the rows change.
    connect(tile, &PosProductResultTile::clicked, this, [this, row] { selectRow(row); });
    // The tile is created without a parent; the list takes ownership of it here.
    results_->setItemWidget(results_->item(row), tile);
    tiled_.insert(row);
  }
}

double PosProductPicker::rowsOpacity() const {
  return static_cast<QGraphicsOpacityEffect*>(results_->graphicsEffect())->opacity();
}

void PosProductPicker::fadeRows(double to) {
  const bool running = rowsFade_->state() == QAbstractAnimation::Running;
  // During a fade the target is compared, not the opacity of the moment, so the many renders of
  // one addition do not restart it. At rest the opacity itself is compared.
  if (running ? rowsFade_->endValue().toDouble() == to : rowsOpacity() == to) return;
  rowsFade_->stop();
  auto* effect = static_cast<QGraphicsOpacityEffect*>(results_->graphicsEffect());
  // Nobody would see the fade of a hidden list, and reduced motion asks for none, so the value is
  // set directly.
  if (!results_->isVisible() || interfaceMotionReduced()) {
    effect->setOpacity(to);
    return;
  }
  // Starts from the opacity as drawn now, so a fade reversed halfway does not jump.
  rowsFade_->setStartValue(effect->opacity());
  rowsFade_->setEndValue(to);
  rowsFade_->start();
}

void PosProductPicker::moveHighlight(int delta) {
  if (rows_.isEmpty() || panel_->isHidden()) return;
  const int last = int(rows_.size()) - 1;
  if (highlighted_ < 0) {
    // With five rows and no mark, down marks row 0 and up marks row 4. From then on the mark stops
    // at the ends and does not wrap: down on row 4 stays there.
    highlighted_ = delta > 0 ? 0 : last;
  } else {
    highlighted_ = std::clamp(highlighted_ + delta, 0, last);
  }
  render();
}

void PosProductPicker::onSubmitted(const QString& text) {
  // A marked row takes precedence over the text, which selectRow() then clears.
  if (highlighted_ >= 0 && highlighted_ < rows_.size() && !panel_->isHidden()) {
    selectRow(highlighted_);
    return;
  }
  if (text.isEmpty()) return;
  // The field is free for the next code at once. setText, unlike clear(),
  // drops the field's undo steps, which would otherwise grow with every code.
  field()->setText(QString());
  submitCode(text);
}

void PosProductPicker::selectRow(int row) {
  const auto searching = flow();
  // A list with no current row passes -1 here, and a pick during an addition is dropped rather
  // than queued.
  if (!searching || row < 0 || row >= rows_.size() || searching->isAdding()) return;
  const QString text = field()->text();
  field()->setText(QString());
  // The text is read before the field is emptied, so that runPick() can give it back. Row and text
  // go in by value, as rows_ may be replaced while the addition is still running.
  runDetached(runPick(this, searching, rows_.at(row), text));
}

bool PosProductPicker::eventFilter(QObject* watched, QEvent* event) {
  // A taller view uncovers rows without moving the scroll bar, so valueChanged alone would leave
  // them without tiles.
  if (watched == results_->viewport() && event->type() == QEvent::Resize) placeTiles();
  if (watched == results_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      selectRow(results_->currentRow());
      return true;
    }
    if (key == Qt::Key_Escape) {
      // From the list, Escape only goes back to the field; the results stay. Pressed in the field,
      // it clears the search.
      field()->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The field was emptied at once for the next code; it gets its text back
// when nothing was added and nothing else has been typed meanwhile.
QCoro::Task<> PosProductPicker::runPick(QPointer<PosProductPicker> self, std::shared_ptr<PosProductSearchFlow> flow,
                                        ProductSummary row, QString text) {
  // Static, with the flow held by a shared pointer and the picker by a QPointer: the addition can
  // finish after the picker is gone, and self is tested only after the wait.
  const bool added = co_await flow->select(row);
  if (self && !added && self->field()->text().isEmpty()) self->field()->setText(text);
}

void PosProductPicker::searchProducts(const QString& text) {
  if (const auto searching = flow()) searching->search(text);
}

void PosProductPicker::submitCode(const QString& code) {
  if (const auto searching = flow()) searching->submitCode(code);
}

void PosProductPicker::selectProduct(const ProductSummary& row) {
  const auto searching = flow();
  if (!searching) return;
  // The lambda captures nothing and takes its data as parameters, because those are copied into
  // the coroutine, while captures would die with the lambda at the end of this statement. Unlike
  // selectRow(), this leaves the field's text alone.
  runDetached([](std::shared_ptr<PosProductSearchFlow> adding, ProductSummary chosen) -> QCoro::Task<> {
    co_await adding->select(chosen);
  }(searching, row));
}

}  // namespace tallora
