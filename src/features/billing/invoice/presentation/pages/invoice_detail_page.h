#pragma once

#include "core/providers/provider_subscription.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/notifiers/sri_response_history_notifier.h"
#include "core/providers/future_notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QAbstractButton;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;
class DocAttachmentTile;
class ViewerActionButton;
class PdfPagesView;
class TitleBarAction;

// One invoice read back from the server: its parties, lines, totals and
// fiscal details, the tax authority's answers as they arrive, and its two
// documents (RIDE and XML) in a side panel (full screen in a narrow
// window), with saving, printing, the
// e-mail resend and the ticket reprint. One user action runs at a time.
class InvoiceDetailPage final : public QWidget {
  Q_OBJECT

 public:
  explicit InvoiceDetailPage(QString invoiceId, QWidget* parent = nullptr);
  ~InvoiceDetailPage() override;

  const QString& invoiceId() const { return invoiceId_; }
  const std::optional<QString>& busyAction() const { return busyAction_; }
  const QString& selectedDocument() const { return selectedDocument_; }
  PdfPagesView* pdfPreview() const { return pdf_; }
  QPlainTextEdit* xmlPreview() const { return xml_; }
  DocAttachmentTile* tile(const QString& title) const { return tiles_.value(title); }
  QWidget* historyList() const { return history_; }
  QLabel* statusPill() const { return pill_; }
  QLabel* headerDate() const { return date_; }
  QLabel* headerNumber() const { return number_; }
  QLabel* emissionPointValue() const { return pointValue_; }
  QWidget* fiscalDetails() const { return fiscalBody_; }
  QAbstractButton* fiscalDetailsToggle() const { return fiscalToggle_; }
  QWidget* summaryCard() const { return summary_; }
  QWidget* historyCard() const { return sri_; }
  QLabel* totalValue() const { return total_; }
  ViewerActionButton* viewerButton(const QString& label) const;
  QPushButton* viewerRetry() const { return viewerRetry_; }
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
  QCoro::Task<> resolveEmissionPoint(QString pointId, QString series);
  QCoro::Task<> run(QString key, std::function<QCoro::Task<>()> action);
  void attach();
  void renderDetail();
  void renderHistory();
  void followHistory();
  // A detail read again after the page was built: its status and authorisation.
  void renderStatus(const InvoiceDetail& d);
  void renderTiles();
  void renderViewer();
  void renderChrome();
  void registerPageActions();
  bool wide() const;

  QString invoiceId_;
  std::optional<QString> busyAction_;
  QString selectedDocument_;
  std::optional<QByteArray> documentBytes_;
  std::optional<QString> documentError_;
  std::shared_ptr<FutureNotifier<InvoiceDetail>> detail_;
  std::shared_ptr<SriResponseHistoryNotifier> historyNotifier_;
  ProviderSubscription<std::shared_ptr<FutureNotifier<InvoiceDetail>>> detailSubscription_;
  ProviderSubscription<std::shared_ptr<SriResponseHistoryNotifier>> historySubscription_;
  bool rendered_ = false;
  // History length for which the detail was last read again.
  qsizetype followedHistory_ = 0;
  QString pageActionsKey_;
  QPointer<QWidget> pageActions_;

  QStackedWidget* stack_;
  QWidget* content_;
  QVBoxLayout* contentColumn_;
  QLabel* loadError_;
  QLabel* pill_ = nullptr;
  QLabel* date_ = nullptr;
  QWidget* history_ = nullptr;
  QLabel* number_ = nullptr;
  QLabel* pointValue_ = nullptr;
  QLabel* authorisationValue_ = nullptr;  // "Pendiente" until the number comes
  QLabel* total_ = nullptr;
  QWidget* totalBlock_ = nullptr;
  QWidget* summary_ = nullptr;
  QWidget* fiscal_ = nullptr;
  QWidget* fiscalBody_ = nullptr;
  QAbstractButton* fiscalToggle_ = nullptr;
  QWidget* sri_ = nullptr;
  QWidget* tilesBox_ = nullptr;
  QGridLayout* lower_ = nullptr;
  QWidget* scroll_ = nullptr;
  QLabel* liveMark_ = nullptr;
  QHash<QString, DocAttachmentTile*> tiles_;
  QWidget* panel_;
  QStackedWidget* viewer_;
  QLabel* viewerMessage_;
  QWidget* viewerError_;
  QLabel* viewerErrorText_;
  QPushButton* viewerRetry_;
  QHash<QString, ViewerActionButton*> viewerButtons_;
  PdfPagesView* pdf_;
  QPlainTextEdit* xml_;
  TitleBarAction* related_;
  QWidget* band_;
  AppMobileAppBar* bar_ = nullptr;
};

}  // namespace tallora
