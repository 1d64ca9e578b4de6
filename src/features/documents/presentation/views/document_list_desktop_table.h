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
  static constexpr int kMinimumWidth = 1050;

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
