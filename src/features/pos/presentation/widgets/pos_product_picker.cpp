#include "features/pos/presentation/widgets/pos_product_picker.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/product/presentation/providers/product_providers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tallora {
namespace {

QString failureText(std::exception_ptr error, const QString& fallback) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    const QString text = QString::fromUtf8(failure.what()).trimmed();
    return text.isEmpty() ? fallback : text;
  } catch (...) {
    return fallback;
  }
}

QString rowText(const ProductSummary& row) {
  const QString name = row.name.trimmed().isEmpty() ? QStringLiteral("Producto") : row.name.trimmed();
  QStringList details;
  if (!row.codeMain.trimmed().isEmpty()) {
    details << row.codeMain.trimmed();
  } else if (!row.codeAuxiliar.trimmed().isEmpty()) {
    details << row.codeAuxiliar.trimmed();
  }
  if (!row.unit.trimmed().isEmpty()) details << row.unit.trimmed();
  QString text = name;
  if (!details.isEmpty()) text += QStringLiteral("\n") + details.join(QStringLiteral(" · "));
  return text + QStringLiteral("\t$") + QString::number(row.finalPrice, 'f', 2);
}

}  // namespace

PosProductPicker::PosProductPicker(QWidget* parent)
    : QWidget(parent),
      field_(new QLineEdit(this)),
      errorLabel_(new QLabel(this)),
      stateLabel_(new QLabel(this)),
      results_(new QListWidget(this)),
      debounce_(new QTimer(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  field_->setObjectName(QStringLiteral("posProductCode"));
  field_->setPlaceholderText(QStringLiteral("Escribe el nombre, código o utiliza el escáner."));
  field_->setClearButtonEnabled(true);
  errorLabel_->setObjectName(QStringLiteral("posProductError"));
  errorLabel_->setWordWrap(true);
  errorLabel_->setStyleSheet(QStringLiteral("QLabel { background: rgba(249, 222, 220, 166); color: #410e0b; "
                                            "border-radius: 8px; padding: 8px; }"));
  stateLabel_->setAlignment(Qt::AlignCenter);
  results_->setObjectName(QStringLiteral("posProductResults"));
  results_->setMaximumHeight(220);
  layout->addWidget(field_);
  layout->addWidget(errorLabel_);
  layout->addWidget(stateLabel_);
  layout->addWidget(results_);

  debounce_->setSingleShot(true);
  debounce_->setInterval(kSearchDelayMs);
  connect(debounce_, &QTimer::timeout, this, [this] { searchProducts(field_->text()); });
  // Only the user's typing searches: the field emptied after an addition
  // leaves the list as it is, so the next code is looked up at once.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.trimmed().isEmpty()) {
      debounce_->stop();
      if (!query_.isEmpty()) searchProducts(QString());
    } else {
      debounce_->start();
    }
  });
  connect(field_, &QLineEdit::returnPressed, this, [this] {
    debounce_->stop();
    const QString code = field_->text().trimmed();
    if (code.isEmpty()) return;
    // The field is free for the next code at once.
    field_->clear();
    submitCode(code);
  });
  connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    const int index = results_->row(item);
    if (index >= 0 && index < rows_.size()) selectProduct(rows_.at(index));
  });
  render();
}

QString PosProductPicker::stateText() const { return stateLabel_->text(); }

ProviderContainer* PosProductPicker::container() const { return ProviderScope::maybeOf(this); }

void PosProductPicker::setError(const QString& message) {
  error_ = message;
  render();
}

void PosProductPicker::render() {
  errorLabel_->setText(error_);
  errorLabel_->setVisible(!error_.isEmpty());
  ProviderContainer* scope = container();
  const bool loading = searching_;
  rows_.clear();
  if (scope && !query_.isEmpty()) {
    try {
      rows_ = scope->read(productsProvider)->state().products;
    } catch (const std::exception&) {
      rows_.clear();
    }
  }
  results_->clear();
  for (const ProductSummary& row : rows_) results_->addItem(rowText(row));
  results_->setEnabled(!adding_);
  results_->setVisible(!rows_.isEmpty());
  if (query_.isEmpty()) {
    stateLabel_->clear();
  } else if (loading && rows_.isEmpty()) {
    stateLabel_->setText(QStringLiteral("Buscando productos..."));
  } else if (rows_.isEmpty()) {
    stateLabel_->setText(QStringLiteral("Sin resultados\nNo encontramos \"") + query_ + u'"');
  } else {
    stateLabel_->clear();
  }
  stateLabel_->setVisible(!stateLabel_->text().isEmpty());
}

void PosProductPicker::searchProducts(const QString& text) { runDetached(runSearch(this, text.trimmed())); }

QCoro::Task<> PosProductPicker::runSearch(QPointer<PosProductPicker> self, QString query) {
  if (!self || !self->container()) co_return;
  self->query_ = query;
  self->error_.clear();
  std::shared_ptr<ProductsNotifier> products;
  try {
    products = self->container()->read(productsProvider);
  } catch (const std::exception& error) {
    self->setError(QString::fromUtf8(error.what()));
    co_return;
  }
  if (query.isEmpty()) {
    self->render();
    try {
      co_await products->clearSearch();
    } catch (...) {
    }
    if (self) self->render();
    co_return;
  }
  self->searching_ = true;
  self->render();
  std::exception_ptr failure;
  try {
    co_await products->search(query);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  self->searching_ = false;
  if (failure) {
    self->error_ = failureText(failure, QStringLiteral("No se pudieron buscar los productos."));
  } else if (products->state().error) {
    self->error_ = *products->state().error;
  }
  self->render();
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
    if (self && !added && self->field_->text().isEmpty() && self->pendingCodes_.isEmpty()) {
      self->field_->setText(code);
    }
  }
  if (self) self->draining_ = false;
}

QCoro::Task<bool> PosProductPicker::runSubmit(QPointer<PosProductPicker> self, QString code) {
  if (!self || code.isEmpty() || !self->container()) co_return false;
  const auto products = self->container()->read(productsProvider);
  // A list request still running would make the search a no-op and leave
  // the rows of another text: wait for it first.
  for (int round = 0; round < 20 && !products->isDisposed() &&
                      (products->state().isLoading || products->state().isRefreshing ||
                       products->state().isChangingPage);
       ++round) {
    co_await qCoro(products.get(), &StateNotifierBase::changed, std::chrono::milliseconds(15000));
    if (!self) co_return false;
  }
  co_await runSearch(self, code);
  if (!self || !self->container()) co_return false;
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
  self->field_->setFocus(Qt::OtherFocusReason);
  self->render();
  emit self->productAdded(product->id);
  co_return true;
}

}  // namespace tallora
