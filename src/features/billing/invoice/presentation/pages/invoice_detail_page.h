#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;
class DocAttachmentTile;
class InvoiceAttachmentTiles;
class InvoiceDetailController;
class InvoiceDocumentPanel;
class InvoiceFiscalDetailsCard;
class InvoiceHeaderCard;
class InvoiceOverviewCard;
class PdfPagesView;
class SriResponseHistoryCard;
class TitleBarAction;
class ViewerActionButton;

// One invoice read back from the server, laid out in cards: its parties,
// lines, totals and fiscal details, the tax authority's answers as they
// arrive, and its two documents (RIDE and XML) in a side panel (full screen
// in a narrow window), with saving, printing, the e-mail resend and the
// ticket reprint. Its controller reads and acts; one user action runs at a time.
class InvoiceDetailPage final : public QWidget {
  Q_OBJECT

 public:
  explicit InvoiceDetailPage(QString invoiceId, QWidget* parent = nullptr);
  ~InvoiceDetailPage() override;

  const QString& invoiceId() const;
  const std::optional<QString>& busyAction() const;
  const QString& selectedDocument() const;
  PdfPagesView* pdfPreview() const;
  QPlainTextEdit* xmlPreview() const;
  DocAttachmentTile* tile(const QString& title) const;
  QWidget* historyList() const;
  QLabel* statusPill() const;
  QLabel* headerDate() const;
  QLabel* headerNumber() const;
  QLabel* emissionPointValue() const;
  QWidget* fiscalDetails() const;
  QAbstractButton* fiscalDetailsToggle() const;
  QWidget* summaryCard() const { return summary_; }
  QWidget* historyCard() const;
  QLabel* totalValue() const;
  ViewerActionButton* viewerButton(const QString& label) const;
  QPushButton* viewerRetry() const;
  // The panel's body on screen: "loading", "error", "waiting", "pdf" or "xml".
  QString viewerBody() const;
  // The file name a saved or shared document takes: "factura-" and the
  // invoice's number ("factura-001-003-000000152.pdf"), its id before it loaded.
  QString documentFileName(const QString& extension) const;
  AppMobileAppBar* mobileBar() const { return bar_; }
  TitleBarAction* relatedDocumentsButton() const { return related_; }
  // The desktop title bar's actions as last registered.
  QWidget* pageActions() const { return pageActions_; }

  // The user's actions, as the tiles and the panel call them.
  QCoro::Task<> selectDocument(QString format);
  // The narrow layout's way: downloads the document and shows it full screen
  // until closed (a failure is a toast instead).
  QCoro::Task<> openMobileDocument(QString format);
  QCoro::Task<> save(QString format);
  QCoro::Task<> share(QString format);
  QCoro::Task<> printPdf();
  QCoro::Task<> resend();
  QCoro::Task<> printTicket();

  // The file name for a server value: only letters, digits and "-" are kept.
  static QString safeFileName(const QString& stem, const QString& extension);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void arrange();
  void placePanel();
  void renderViewerActions();
  void attach();
  void renderDetail();
  // The cards, built once from the first invoice read.
  void buildCards();
  void renderHistory();
  void renderTiles();
  void renderViewer();
  void renderChrome();
  void registerPageActions();
  bool wide() const;

  InvoiceDetailController* controller_;
  bool rendered_ = false;
  QString pageActionsKey_;
  QPointer<QWidget> pageActions_;

  QStackedWidget* stack_;
  QWidget* content_;
  QVBoxLayout* contentColumn_;
  QLabel* loadError_;
  QPushButton* loadRetry_ = nullptr;
  InvoiceOverviewCard* overview_ = nullptr;
  InvoiceHeaderCard* header_ = nullptr;
  QWidget* summary_ = nullptr;
  InvoiceFiscalDetailsCard* fiscal_ = nullptr;
  SriResponseHistoryCard* history_ = nullptr;
  InvoiceAttachmentTiles* tiles_ = nullptr;
  QGridLayout* lower_ = nullptr;
  QWidget* scroll_ = nullptr;
  InvoiceDocumentPanel* panel_;
  TitleBarAction* related_;
  QWidget* band_;
  AppMobileAppBar* bar_ = nullptr;
};

}  // namespace tallora
