#pragma once

#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QWidget>

class QLabel;

namespace tallora {

// One document in the narrow list: the kind's icon on a badge in the status
// colour, the party and the number, the total and the emission day. A tap
// opens it.
class DocumentMobileTile : public QWidget {
  Q_OBJECT

 public:
  DocumentMobileTile(ElectronicDocument document, ElectronicDocumentKind kind, QWidget* parent = nullptr);

  const ElectronicDocument& document() const { return document_; }
  // The total in the default locale's currency format (0 when it does not parse).
  static QString totalText(const QString& totalValue);

 signals:
  void tapped(const tallora::ElectronicDocument& document);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ElectronicDocument document_;
  ElectronicDocumentKind kind_;
};

}  // namespace tallora
