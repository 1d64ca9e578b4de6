#pragma once

#include "core/time/clock.h"
#include "features/documents/data/electronic_documents_api.h"
#include "features/documents/domain/document_details.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

// One document's detail as its page shows it: the document read from the
// server and re-read every 10 seconds until the tax authority's final answer,
// the previewed file, and the user's actions run one at a time.
//
// Concurrency, all on the window's event loop: `loading` keeps one read in
// flight (a second `refresh` returns at once); `run` ignores an action while
// another runs; a preview overtaken by a later choice drops its bytes; the
// poll makes no read while the page is covered, the app is in the background,
// something runs, or the last status read is final. After every wait it
// checks that it still lives.
class DocumentDetailController : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // The documents' client of the signed-in account, read when needed.
    std::function<std::shared_ptr<ElectronicDocumentsApi>()> api;
    // Whether the page is shown and on top of its navigation.
    std::function<bool()> isCurrentRoute;
  };
  // Opens the full-screen preview of the narrow layout; done when it closes.
  using MobileOpener = std::function<QCoro::Task<>(QString format, QByteArray bytes)>;

  static constexpr std::chrono::seconds kPollInterval{10};

  DocumentDetailController(ElectronicDocumentKind kind, QString invoiceId, QString documentId, Clock& clock,
                           Hooks hooks, QObject* parent = nullptr);

  // Keeps the client's tenant as this page's, reads the document and starts the poll.
  void start();

  ElectronicDocumentKind kind() const { return kind_; }
  const QString& invoiceId() const { return invoiceId_; }
  const QString& documentId() const { return documentId_; }
  const QString& tenantScope() const { return tenantScope_; }
  const std::optional<ElectronicDocument>& document() const { return document_; }
  const DocumentDetails& details() const { return details_; }
  bool loading() const { return loading_; }
  // An action, a preview load or the narrow preview is under way.
  bool busy() const { return actionRunning_ || previewLoads_ > 0 || mobileOpen_; }
  bool foreground() const { return foreground_; }
  const std::optional<QString>& error() const { return error_; }
  const QString& selectedFormat() const { return selectedFormat_; }
  const std::optional<QByteArray>& previewBytes() const { return previewBytes_; }
  const std::optional<QString>& previewError() const { return previewError_; }

  // The client, or a StateError "La empresa cambió." once the account's
  // company is no longer this page's.
  std::shared_ptr<ElectronicDocumentsApi> api() const;

  QCoro::Task<> refresh(bool silent = false);
  // Selects and loads a preview ("PDF" or "XML"); the empty format closes it.
  // With `mobile`, the loaded file opens through it; a failure is also a toast.
  QCoro::Task<> selectDocument(QString format, MobileOpener mobile = {});
  // The RIDE, or the authorised XML as UTF-8 (refused when empty).
  QCoro::Task<QByteArray> loadDocument(QString format);
  // The RIDE: the one in the preview when the preview shows it, else read.
  QCoro::Task<QByteArray> ridePdf();
  // The tax authority's answers and the e-mails sent, for the history dialogs.
  QCoro::Task<QList<DocumentSriResponse>> sriHistory();
  QCoro::Task<QList<DocumentEmailRecord>> emailHistory();
  // Sends one of the document's actions ("retry", "delivery/retry"), then
  // reads the document again.
  QCoro::Task<> act(QString suffix);
  // Sends one e-mail of the history again, then reads the document again.
  QCoro::Task<> retryEmail(QString emailId);
  // Sends the document to another address, then reads it again.
  QCoro::Task<> changeRecipient(QString email);
  // Runs one user action: `busy` while it runs, its failure in `error`. A
  // call while another action or a preview load runs is ignored.
  QCoro::Task<> run(std::function<QCoro::Task<>()> action);
  void setForeground(bool foreground);
  // One tick of the poll.
  void poll();

 signals:
  void changed();
  // A short notice for the user.
  void toast(const QString& message);

 private:
  void schedulePoll();

  ElectronicDocumentKind kind_;
  QString invoiceId_;
  QString documentId_;
  Clock& clock_;
  Hooks hooks_;
  QString tenantScope_;
  std::optional<ElectronicDocument> document_;
  DocumentDetails details_;
  std::unique_ptr<TimerHandle> pollTimer_;
  bool loading_ = false;
  bool actionRunning_ = false;
  int previewLoads_ = 0;
  bool mobileOpen_ = false;
  bool foreground_ = true;
  std::optional<QString> error_;
  QString selectedFormat_;
  std::optional<QByteArray> previewBytes_;
  std::optional<QString> previewError_;
};

}  // namespace tallora
