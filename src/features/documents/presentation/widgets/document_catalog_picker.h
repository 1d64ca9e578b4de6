#pragma once

#include "features/documents/application/document_catalog_loader.h"

#include <QJsonObject>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tallora {

class ProductFormDropdown;
class ProductFormField;

// The dialog content in which the user picks a catalogue product for a new
// line: the establishment, a search, one page of products. `finished` once:
// the picked line, or none when closed.
class DocumentCatalogPicker : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentCatalogPicker(DocumentCatalogLoader* loader, QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  ProductFormField* searchField() const { return search_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  void pick(int row);

 signals:
  void finished(const std::optional<QJsonObject>& line);

 private:
  void render();

  DocumentCatalogLoader* loader_;
  ProductFormDropdown* establishment_;
  ProductFormField* search_;
  QProgressBar* progress_;
  QLabel* error_;
  QListWidget* list_;
  QPushButton* previous_;
  QLabel* pageLabel_;
  QPushButton* next_;
};

}  // namespace tallora
