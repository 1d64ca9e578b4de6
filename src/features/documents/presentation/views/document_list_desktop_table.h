#pragma once

#include "features/documents/domain/electronic_document.h"

#include <QList>
#include <QTableWidget>

namespace tallora {

// The documents of one page as a table: number, emission, party,
// identification, status, total and a chevron. It never scrolls sideways:
// where the columns do not all fit whole, the least needed are dropped. A
// click on a row opens it.
class DocumentListDesktopTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit DocumentListDesktopTable(QWidget* parent = nullptr);

  void present(const QList<ElectronicDocument>& documents);

 signals:
  void opened(const tallora::ElectronicDocument& document);

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeColumns();
  int widgetColumnNeeds(int column) const;

  QList<ElectronicDocument> documents_;
};

}  // namespace tallora
