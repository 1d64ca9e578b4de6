#include "features/pos/presentation/widgets/pos_product_picker.h"

#include "core/async/detached.h"
#include "core/network/user_message.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_product_error_message.h"
#include "features/pos/presentation/widgets/pos_product_result_tile.h"
#include "features/pos/presentation/widgets/pos_product_search.h"
#include "features/pos/presentation/widgets/pos_product_search_face.h"
#include "features/product/presentation/providers/product_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <algorithm>

namespace tallora {
namespace {

// The failure in the words the cashier reads; `fallback` when it brings none of its own.
QString failureText(std::exception_ptr error, const QString& fallback) {
  static const QString generic = userMessageOf(nullptr);
  const QString text = userMessageOf(error).trimmed();
  return text.isEmpty() || text == generic ? fallback : text;
}

// Whether two lists of rows would show the same tiles.
bool sameRows(const QList<ProductSummary>& a, const QList<ProductSummary>& b) {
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
      errorBox_(new PosProductErrorMessage(this)),
      panel_(new QFrame(this)),
      caption_(new QLabel(QStringLiteral("RESULTADOS"), panel_)),
      count_(new QLabel(panel_)),
      progress_(new QProgressBar(panel_)),
      results_(new QListWidget(panel_)),
      footer_(new QLabel(QStringLiteral("Selecciona un producto para agregarlo al carrito"), panel_)),
      face_(new PosProductSearchFace(panel_)),
      rowsFade_(new QVariantAnimation(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(search_);
  layout->addWidget(errorBox_);
  layout->addWidget(panel_);

  panel_->setObjectName(QStringLiteral("posResultsPanel"));
  auto* panelLayout = new QVBoxLayout(panel_);
  panelLayout->setContentsMargins(0, 8, 0, 8);
  panelLayout->setSpacing(4);
  auto* captionRow = new QHBoxLayout;
  captionRow->setContentsMargins(14, 0, 14, 0);
  caption_->setObjectName(QStringLiteral("posResultsCaption"));
  count_->setObjectName(QStringLiteral("posResultsCaption"));
  captionRow->addWidget(caption_);
  captionRow->addStretch();
  captionRow->addWidget(count_);
  panelLayout->addLayout(captionRow);
  progress_->setRange(0, 0);
  progress_->setFixedHeight(2);
  progress_->setTextVisible(false);
  panelLayout->addWidget(progress_);
  results_->setObjectName(QStringLiteral("posProductResults"));
  results_->setFrameShape(QFrame::NoFrame);
  results_->setFocusPolicy(Qt::ClickFocus);
  results_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->installEventFilter(this);
  results_->setGraphicsEffect(new QGraphicsOpacityEffect(results_));
  // The rows dim while a product is being added, and come back after.
  rowsFade_->setDuration(kRowsFadeMs);
  connect(rowsFade_, &QVariantAnimation::valueChanged, results_, [this](const QVariant& value) {
    static_cast<QGraphicsOpacityEffect*>(results_->graphicsEffect())->setOpacity(value.toDouble());
  });
  panelLayout->addWidget(results_);
  footer_->setObjectName(QStringLiteral("posResultsFooter"));
  footer_->setAlignment(Qt::AlignCenter);
  panelLayout->addWidget(footer_);
  panelLayout->addWidget(face_);
  AppTheme::setThemedStyleSheet(panel_, QStringLiteral(R"(
QFrame#posResultsPanel { background: @surfaceLowest; border: 1px solid @cardBorder; border-radius: 14px; }
QLabel#posResultsCaption { color: @onSurfaceVariant; font-size: 11px; font-weight: 700; letter-spacing: 1px; }
QLabel#posResultsFooter { color: @onSurfaceVariant; font-size: 12px; }
QListWidget#posProductResults { background: transparent; border: none; outline: none; }
QListWidget#posProductResults::item { border-bottom: 1px solid @divider; margin-left: 0px; }
QListWidget#posProductResults::item:hover { background: @accentFaint; }
QListWidget#posProductResults::item:selected { background: @accentSoft; }
QWidget#posResultTile QLabel { background: transparent; }
QLabel#posResultIcon { color: @accent; background: @accentSoft; border-radius: 12px; }
QLabel#posResultTitle { color: @onSurface; font-size: 14px; font-weight: 600; }
QLabel#posResultDetail { color: @onSurfaceVariant; font-size: 12px; }
QLabel#posResultPrice { color: @onSurface; font-size: 15px; font-weight: 700; }
QLabel#posResultChevron { color: @onSurfaceVariant; }
QProgressBar { background: @accentSoft; border: none; }
QProgressBar::chunk { background: @accent; }
)"));

  connect(search_, &PosProductSearch::searchRequested, this, [this](const QString& text) {
    if (text.isEmpty() && query_.isEmpty()) return;
    searchProducts(text);
  });
  connect(search_, &PosProductSearch::submitted, this, &PosProductPicker::onSubmitted);
  connect(search_, &PosProductSearch::edited, this, [this] {
    if (highlighted_ < 0) return;
    highlighted_ = -1;
    render();
  });
  connect(search_, &PosProductSearch::moveRequested, this, &PosProductPicker::moveHighlight);
  connect(search_, &PosProductSearch::escapePressed, this, [this] {
    error_.clear();
    highlighted_ = -1;
    if (!query_.isEmpty()) {
      searchProducts(QString());
    } else {
      render();
    }
  });
  render();
}

QLineEdit* PosProductPicker::field() const { return search_->field(); }

PosProductResultTile* PosProductPicker::tile(int row) const {
  QListWidgetItem* item = results_->item(row);
  return item ? qobject_cast<PosProductResultTile*>(results_->itemWidget(item)) : nullptr;
}

QString PosProductPicker::stateText() const { return face_->isHidden() || panel_->isHidden() ? QString() : face_->text(); }

QString PosProductPicker::captionText() const {
  return caption_->isHidden() || panel_->isHidden() ? QString() : caption_->text() + u' ' + count_->text();
}

ProviderContainer* PosProductPicker::container() const { return ProviderScope::maybeOf(this); }

void PosProductPicker::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (productsSubscription_.isActive() || !container()) return;
  productsSubscription_ = container()->listenState(productsProvider, [this](const ProductsState&) { render(); });
  render();
}

void PosProductPicker::setError(const QString& message) {
  error_ = message;
  render();
}

bool PosProductPicker::isBusy() const {
  if (searching_) return true;
  ProviderContainer* scope = container();
  if (!scope) return false;
  try {
    const ProductsState& state = scope->read(productsProvider)->state();
    return state.isLoading || state.isRefreshing || state.isChangingPage;
  } catch (const std::exception&) {
    return false;
  }
}

void PosProductPicker::render() {
  errorBox_->setMessage(error_);
  errorBox_->setVisible(!error_.isEmpty());
  ProviderContainer* scope = container();
  const bool panelShown = !query_.isEmpty() && !searchFailed_ && !quiet_;
  QList<ProductSummary> rows;
  if (scope && panelShown) {
    try {
      rows = scope->read(productsProvider)->state().products;
    } catch (const std::exception&) {
      rows.clear();
    }
  }
  const bool busy = isBusy();
  search_->setBusy(busy);

  if (!sameRows(rows, rows_) || results_->count() != rows.size()) {
    rows_ = rows;
    highlighted_ = -1;
    results_->clear();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
      auto* item = new QListWidgetItem(results_);
      auto* tile = new PosProductResultTile(rows_.at(i));
      item->setSizeHint(QSize(0, PosProductResultTile::kMinimumHeight + 1));
      results_->setItemWidget(item, tile);
      connect(tile, &PosProductResultTile::clicked, this, [this, tile] {
        for (int row = 0; row < results_->count(); ++row) {
          if (results_->itemWidget(results_->item(row)) == tile) selectRow(row);
        }
      });
    }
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
  results_->setFixedHeight(shown * (PosProductResultTile::kMinimumHeight + 1) + (rows_.size() > kVisibleRows ? 38 : 2));
  results_->setEnabled(!adding_);
  fadeRows(adding_ ? kAddingOpacity : 1.0);

  const bool hasRows = !rows_.isEmpty();
  panel_->setVisible(panelShown);
  caption_->setVisible(hasRows);
  count_->setText(QString::number(rows_.size()));
  count_->setVisible(hasRows);
  results_->setVisible(hasRows);
  footer_->setVisible(hasRows);
  progress_->setVisible(hasRows && busy);
  if (hasRows) {
    face_->hide();
  } else if (busy) {
    face_->showLoading();
    face_->show();
  } else {
    face_->showEmpty(query_);
    face_->show();
  }
}

double PosProductPicker::rowsOpacity() const {
  return static_cast<QGraphicsOpacityEffect*>(results_->graphicsEffect())->opacity();
}

void PosProductPicker::fadeRows(double to) {
  const bool running = rowsFade_->state() == QAbstractAnimation::Running;
  if (running ? rowsFade_->endValue().toDouble() == to : rowsOpacity() == to) return;
  rowsFade_->stop();
  auto* effect = static_cast<QGraphicsOpacityEffect*>(results_->graphicsEffect());
  if (!results_->isVisible() || interfaceMotionReduced()) {
    effect->setOpacity(to);
    return;
  }
  rowsFade_->setStartValue(effect->opacity());
  rowsFade_->setEndValue(to);
  rowsFade_->start();
}

void PosProductPicker::moveHighlight(int delta) {
  if (rows_.isEmpty() || panel_->isHidden()) return;
  const int last = int(rows_.size()) - 1;
  if (highlighted_ < 0) {
    highlighted_ = delta > 0 ? 0 : last;
  } else {
    highlighted_ = std::clamp(highlighted_ + delta, 0, last);
  }
  render();
}

void PosProductPicker::onSubmitted(const QString& text) {
  if (highlighted_ >= 0 && highlighted_ < rows_.size() && !panel_->isHidden()) {
    selectRow(highlighted_);
    return;
  }
  // The field is free for the next code at once.
  field()->clear();
  submitCode(text);
}

void PosProductPicker::selectRow(int row) {
  if (row < 0 || row >= rows_.size() || adding_) return;
  const QString text = field()->text();
  field()->clear();
  runDetached(runPick(this, rows_.at(row), text));
}

bool PosProductPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == results_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      selectRow(results_->currentRow());
      return true;
    }
    if (key == Qt::Key_Escape) {
      field()->setFocus(Qt::ShortcutFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The field was emptied at once for the next code; it gets its text back
// when nothing was added and nothing else has been typed meanwhile.
QCoro::Task<> PosProductPicker::runPick(QPointer<PosProductPicker> self, ProductSummary row, QString text) {
  const bool added = co_await runSelect(self, row);
  if (self && !added && self->field()->text().isEmpty()) self->field()->setText(text);
}

void PosProductPicker::searchProducts(const QString& text) { runDetached(runSearch(this, text.trimmed())); }

QCoro::Task<> PosProductPicker::runSearch(QPointer<PosProductPicker> self, QString query, bool quiet) {
  if (!self || !self->container()) co_return;
  self->query_ = query;
  self->quiet_ = quiet;
  self->error_.clear();
  self->searchFailed_ = false;
  std::shared_ptr<ProductsNotifier> products;
  try {
    products = self->container()->read(productsProvider);
  } catch (...) {
    self->setError(failureText(std::current_exception(), QStringLiteral("No se pudieron buscar los productos.")));
    co_return;
  }
  self->searching_ = !query.isEmpty();
  self->render();
  // The list ignores a search while a request of its own runs, which would
  // leave the rows of another text under this one: wait for it first.
  const bool idle = co_await waitForIdleList(self, products);
  // A newer search (or clearing) has taken over, flags and all.
  if (!idle || self->query_ != query) co_return;
  if (query.isEmpty()) {
    try {
      co_await products->clearSearch();
    } catch (...) {
    }
    if (self) self->render();
    co_return;
  }
  std::exception_ptr failure;
  try {
    co_await products->search(query);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->query_ != query) co_return;
  self->searching_ = false;
  if (failure) {
    self->error_ = failureText(failure, QStringLiteral("No se pudieron buscar los productos."));
  } else if (products->state().error) {
    self->error_ = *products->state().error;
  }
  // The rows the list still holds are not what was searched: only the error shows.
  self->searchFailed_ = failure || products->state().error;
  self->render();
}

QCoro::Task<bool> PosProductPicker::waitForIdleList(QPointer<PosProductPicker> self,
                                                   std::shared_ptr<ProductsNotifier> products) {
  for (int round = 0; round < 20 && !products->isDisposed() &&
                      (products->state().isLoading || products->state().isRefreshing ||
                       products->state().isChangingPage);
       ++round) {
    co_await qCoro(products.get(), &StateNotifierBase::changed, std::chrono::milliseconds(15000));
    if (!self) co_return false;
  }
  co_return bool(self);
}

void PosProductPicker::submitCode(const QString& code) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty()) return;
  // Codes entered while one is looked up wait their turn: a scanner does not.
  pendingCodes_ << trimmed;
  if (!draining_) runDetached(drainCodes(this));
}

QCoro::Task<> PosProductPicker::drainCodes(QPointer<PosProductPicker> self) {
  if (!self) co_return;
  self->draining_ = true;
  while (self && !self->pendingCodes_.isEmpty()) {
    const QString code = self->pendingCodes_.takeFirst();
    const bool added = co_await runSubmit(self, code);
    // A code that added nothing goes back to the field to be corrected,
    // unless something else has been typed there meanwhile.
    if (self && !added && self->field()->text().isEmpty() && self->pendingCodes_.isEmpty()) {
      self->field()->setText(code);
    }
  }
  if (self) self->draining_ = false;
}

QCoro::Task<bool> PosProductPicker::runSubmit(QPointer<PosProductPicker> self, QString code) {
  if (!self || code.isEmpty() || !self->container()) co_return false;
  const auto products = self->container()->read(productsProvider);
  co_await runSearch(self, code, true);
  if (!self || !self->container()) co_return false;
  const bool added = co_await addSearchedCode(self, products, code);
  // What did not add shows in the panel: the rows to choose from or the empty face.
  if (self && self->quiet_) {
    self->quiet_ = false;
    if (!added) self->render();
  }
  co_return added;
}

QCoro::Task<bool> PosProductPicker::addSearchedCode(QPointer<PosProductPicker> self,
                                                    std::shared_ptr<ProductsNotifier> products, QString code) {
  if (products->state().error) co_return false;
  const QString wanted = code.toLower();
  QList<ProductSummary> matches;
  for (const ProductSummary& row : products->state().products) {
    if (row.codeMain.trimmed().toLower() == wanted || row.codeAuxiliar.trimmed().toLower() == wanted) matches << row;
  }
  if (matches.size() == 1) {
    const bool added = co_await runSelect(self, matches.front());
    co_return added;
  }
  if (matches.size() > 1) {
    self->setError(QStringLiteral("Existe más de un producto asociado al código \"") + code +
                   QStringLiteral("\". Selecciona el producto manualmente."));
  }
  co_return false;
}

void PosProductPicker::selectProduct(const ProductSummary& row) {
  runDetached([](QPointer<PosProductPicker> self, ProductSummary chosen) -> QCoro::Task<> {
    co_await runSelect(self, chosen);
  }(this, row));
}

QCoro::Task<bool> PosProductPicker::runSelect(QPointer<PosProductPicker> self, ProductSummary row) {
  if (!self || self->adding_ || !self->container()) co_return false;
  self->adding_ = true;
  self->error_.clear();
  self->render();
  const auto products = self->container()->read(productsProvider);
  std::optional<Product> product;
  std::exception_ptr failure;
  try {
    product = co_await products->getProduct(row.id);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return false;
  self->adding_ = false;
  if (failure) {
    self->setError(failureText(failure, QStringLiteral("No se pudo obtener la información del producto.")));
    co_return false;
  }
  try {
    self->container()->read(posProvider)->addProduct(*product);
  } catch (...) {
    self->setError(failureText(std::current_exception(), QStringLiteral("No se pudo agregar el producto.")));
    co_return false;
  }
  // Ready for the next code.
  self->query_.clear();
  self->highlighted_ = -1;
  self->field()->setFocus(Qt::OtherFocusReason);
  self->render();
  emit self->productAdded(product->id);
  co_return true;
}

}  // namespace tallora
