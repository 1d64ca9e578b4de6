/*
 * Lets the user page through a product catalogue and reports the chosen row. The loader holds the
 * establishments, the rows, the page and the error; the widgets here only send it requests, and
 * its changed signal runs render, which sets them all from its state. A choice leaves through
 * pick, a close through the button at the top, both as finished.
 */
#include "features/documents/presentation/widgets/document_catalog_picker.h"

#include "core/async/detached.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/form/product_form_dropdown.h"
#include "presentation/widgets/form/product_form_field.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

DocumentCatalogPicker::DocumentCatalogPicker(DocumentCatalogLoader* loader, QWidget* parent)
    : QWidget(parent), loader_(loader) {
  setObjectName(QStringLiteral("DocumentCatalogPicker"));
  // The picker becomes the loader's parent, so the loader is deleted with it and must not be
  // deleted elsewhere.
  loader_->setParent(this);
  setFixedSize(650, 580);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(10);
  auto* top = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Seleccionar producto"));
  setTextStyle(title, TextStyle::title);
  auto* close = new QToolButton;
  close->setText(MaterialIcons::glyph(MaterialIcons::close));
  close->setFont(MaterialIcons::font(20));
  close->setToolTip(QStringLiteral("Cerrar"));
  close->setAutoRaise(true);
  close->setProperty("variant", "icon");
  top->addWidget(title, 1);
  top->addWidget(close);
  layout->addLayout(top);
  establishment_ = new ProductFormDropdown(QStringLiteral("Establecimiento"));
  layout->addWidget(establishment_);
  search_ = new ProductFormField(QStringLiteral("Buscar producto"));
  auto* searchButton = new QToolButton(search_);
  searchButton->setText(MaterialIcons::glyph(MaterialIcons::search));
  searchButton->setFont(MaterialIcons::font(20));
  searchButton->setToolTip(QStringLiteral("Buscar"));
  searchButton->setAutoRaise(true);
  searchButton->setProperty("variant", "icon");
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(search_, 1);
  searchRow->addWidget(searchButton, 0, Qt::AlignBottom);
  layout->addLayout(searchRow);
  progress_ = LoadStateView::busyLine(nullptr, 4);
  layout->addWidget(progress_);
  error_ = new QLabel;
  error_->setWordWrap(true);
  setTextRole(error_, TextRole::error);
  layout->addWidget(error_);
  list_ = new QListWidget;
  layout->addWidget(list_, 1);
  auto* footer = new QHBoxLayout;
  previous_ = new QPushButton(QStringLiteral("Anterior"));
  previous_->setFlat(true);
  pageLabel_ = new QLabel;
  next_ = new QPushButton(QStringLiteral("Siguiente"));
  next_->setFlat(true);
  footer->addWidget(previous_);
  footer->addStretch();
  footer->addWidget(pageLabel_);
  footer->addStretch();
  footer->addWidget(next_);
  layout->addLayout(footer);

  // Shared by the search button and the field's submit. It asks for page 0, because the page on
  // show belongs to the former search.
  const auto search = [this] {
    loader_->setSearch(search_->text());
    runDetached(loader_->load(0));
  };
  connect(close, &QToolButton::clicked, this, [this] { emit finished(std::nullopt); });
  connect(searchButton, &QToolButton::clicked, this, search);
  connect(search_, &ProductFormField::submitted, this, search);
  // Another establishment also starts again at its first page.
  connect(establishment_, &ProductFormDropdown::chosen, this, [this](const QVariant& value) {
    loader_->select(value.toString());
    runDetached(loader_->load(0));
  });
  // Neither paging handler checks a range. They rely on render, which disables this button on page
  // 0 and the next one when the loader has no further page.
  connect(previous_, &QPushButton::clicked, this, [this] { runDetached(loader_->load(loader_->page() - 1)); });
  connect(next_, &QPushButton::clicked, this, [this] { runDetached(loader_->load(loader_->page() + 1)); });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(list_->row(item)); });
  connect(loader_, &DocumentCatalogLoader::changed, this, &DocumentCatalogPicker::render);
  // The first render shows the loader's state before any request. The changed signal is connected
  // before start, so nothing it reports on the way is missed.
  render();
  runDetached(loader_->start());
}

// The range test also turns away the placeholder for an empty result: it sits at row 0 while
// rows() has size 0, so 0 >= 0 returns. During a load nothing can be picked.
void DocumentCatalogPicker::pick(int row) {
  if (loader_->loading() || row < 0 || row >= loader_->rows().size()) return;
  emit finished(loader_->rows()[row]);
}

// Safe to repeat at any time, as it takes nothing from the widgets: the list is cleared and filled
// again on each call.
void DocumentCatalogPicker::render() {
  const bool loading = loader_->loading();
  QList<std::pair<QVariant, QString>> items;
  for (const Establishment& establishment : loader_->establishments()) {
    items.append({establishment.id, establishment.code + QStringLiteral(" · ") + establishment.name});
  }
  // An invalid QVariant stands for no establishment selected.
  establishment_->setItems(items, loader_->selected() ? QVariant(*loader_->selected()) : QVariant());
  establishment_->setEnabled(!loading);
  progress_->setVisible(loading);
  error_->setVisible(loader_->error().has_value());
  error_->setText(loader_->error().value_or(QString()));
  list_->clear();
  // One item per row, in the loader's order, even where the label is missing: pick uses the list's
  // row number as the index into rows().
  for (const QJsonObject& row : loader_->rows()) list_->addItem(row.value(QStringLiteral("label")).toString());
  // The placeholder waits for the load to end, so an empty list is not called a lack of results
  // too early. Without flags it can be neither selected nor clicked as an enabled item.
  if (!loading && loader_->rows().isEmpty()) {
    auto* empty = new QListWidgetItem(QStringLiteral("No hay resultados."));
    empty->setFlags(Qt::NoItemFlags);
    list_->addItem(empty);
  }
  list_->setEnabled(!loading);
  previous_->setEnabled(!loading && loader_->page() > 0);
  next_->setEnabled(!loading && loader_->hasNext());
  // The loader counts pages from 0 and the user from 1: page 0 reads "Página 1".
  pageLabel_->setText(QStringLiteral("Página ") + QString::number(loader_->page() + 1));
}

}  // namespace tallora
