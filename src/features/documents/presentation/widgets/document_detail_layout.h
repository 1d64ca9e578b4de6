#pragma once

#include "features/documents/domain/document_details.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVariantAnimation;

namespace tallora {

class DocAttachmentTile;
class DocumentViewer;

// Everything a document's detail draws, and what its buttons call.
struct DocumentDetailInputs {
  ElectronicDocumentKind kind = ElectronicDocumentKind::credit;
  ElectronicDocument document;
  DocumentDetails details;
  bool desktop = true;
  bool busy = false;
  std::optional<QString> error;
  QString selectedFormat;
  std::optional<QByteArray> previewBytes;
  std::optional<QString> previewError;
  std::function<void()> onPdf, onXml, onMobilePdf, onMobileXml, onPrintTicket, onResendEmail, onChangeRecipient,
      onEmailHistory, onRetry, onSriHistory, onSavePdf, onSaveXml, onSharePdf, onShareXml, onPrintRide, onClosePreview;
  std::function<QString(QString)> money;
};

// One loaded document: on the desktop its cards beside the preview panel, in
// the narrow layout its cards and four tiles. Rebuilt from the page's values
// on every change; the scroll position survives.
class DocumentDetailLayout final : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentDetailLayout(QWidget* parent = nullptr);

  void show(DocumentDetailInputs inputs);

  DocumentViewer* viewer() const { return viewer_; }
  QWidget* panel() const { return panel_; }
  DocAttachmentTile* tile(const QString& title) const { return tiles_.value(title); }
  QToolButton* mailMenuButton() const { return mail_; }
  QLabel* errorLine() const { return errorLine_; }
  // The width the preview panel takes for `available` pixels of layout width.
  static int panelWidth(int available);
  // The panel's width is on its way to open or closed.
  bool isPanelMoving() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void placeLowerBlock();
  // Opens or closes the preview panel, its width moving there unless the
  // interface's animations are off.
  void setPanelOpen(bool open);
  void placePanelSheet();

  DocumentDetailInputs inputs_;
  QWidget* progress_;
  QLabel* errorLine_;
  QScrollArea* scroll_;
  QWidget* panel_;
  QWidget* panelSheet_;
  DocumentViewer* viewer_;
  QVariantAnimation* panelWidth_;
  bool panelOpen_ = false;
  QBoxLayout* lower_ = nullptr;
  QToolButton* mail_ = nullptr;
  QHash<QString, DocAttachmentTile*> tiles_;
};

}  // namespace tallora
