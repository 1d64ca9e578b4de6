#pragma once

#include "features/documents/domain/electronic_document.h"

#include <QList>
#include <QTableWidget>

namespace tallora {

// The documents of one page as a table: number, emission, party,
// identification, status, total and a chevron. Never narrower than 1050 px
// (a narrower window scrolls it sideways); a click on a row opens it.
class DocumentListDesktopTable : public QTableWidget {
  Q_OBJECT

 public:
  // Narrower than this the table scrolls sideways; a 1280-pixel window with
  // the side menu open still shows every column.
  static constexpr int kMinimumWidth = 880;

  explicit DocumentListDesktopTable(QWidget* parent = nullptr);

  void present(const QList<ElectronicDocument>& documents);

 signals:
  void opened(const tallora::ElectronicDocument& document);

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeColumns();

  QList<ElectronicDocument> documents_;
};

}  // namespace tallora
