#pragma once

#include "features/documents/presentation/widgets/viewer_action.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tallora {

class PdfPagesView;
class ViewerActionButton;

// The preview panel beside a document: its RIDE (PDF) or its XML, the switch
// between the two, the file actions (download, share, print, close) and the
// "Acciones" menu. It keeps nothing of its own: the page hands it everything
// with `show` and it calls back.
class DocumentViewer final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    QString format;  // "PDF" or "XML"
    std::optional<QByteArray> bytes;
    std::optional<QString> errorText;
    bool loading = false;
    QString fileName;  // keys the PDF preview: another document gets a fresh one
    std::function<void(QString)> onFormatChange;
    bool downloading = false;
    bool sharing = false;
    bool printing = false;
    std::function<void()> onDownload;
    std::function<void()> onShare;
    std::function<void()> onPrint;  // none: no print button
    std::function<void()> onClose;
    QList<ViewerAction> menuActions;
  };

  explicit DocumentViewer(QWidget* parent = nullptr);

  void show(Inputs inputs);

  const Inputs& inputs() const { return inputs_; }
  ViewerActionButton* button(const QString& label) const;
  QToolButton* actionsButton() const { return actions_; }
  // The "Acciones" menu as it is when opened.
  QMenu* actionsMenu() const { return menu_; }
  // Runs the menu entry `label` as a pick would; a sub-menu opens beside the
  // "Acciones" button and is returned.
  QMenu* pick(const QString& label);
  QPushButton* segment(const QString& format) const;
  PdfPagesView* pdfView() const { return pdf_; }
  QPlainTextEdit* xmlView() const { return xml_; }
  // The page of the body on screen: "loading", "error", "waiting", "pdf" or "xml".
  QString body() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fillMenu();
  void paintActionsIcon();

  Inputs inputs_;
  QPushButton* pdfSegment_;
  QPushButton* xmlSegment_;
  ViewerActionButton* download_;
  ViewerActionButton* share_;
  ViewerActionButton* print_;
  ViewerActionButton* close_;
  QToolButton* actions_;
  QMenu* menu_;
  QStackedWidget* body_;
  QLabel* errorText_;
  PdfPagesView* pdf_;
  QPlainTextEdit* xml_;
  std::optional<QByteArray> shownPdf_;
  QString shownName_;
};

}  // namespace tallora
