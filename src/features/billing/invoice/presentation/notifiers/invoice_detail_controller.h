#pragma once

#include "core/providers/future_notifier.h"
#include "core/providers/provider_subscription.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/presentation/notifiers/sri_response_history_notifier.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class InvoiceRepository;
class ProviderContainer;

// One invoice's detail as its page shows it: the invoice and the tax
// authority's answers from the container's providers, the invoice read again
// when the live history settles it first, the emission point's name, the
// document chosen for the panel with its bytes or failure, and the user's
// actions run one at a time under a key the page shows as busy.
//
// All on the window's event loop; after every wait it checks that it still
// lives.
class InvoiceDetailController final : public QObject {
  Q_OBJECT

 public:
  explicit InvoiceDetailController(QString invoiceId, QObject* parent = nullptr);

  // Listens to the invoice and its history in `container`; false when they
  // cannot be read (the page then stays as it is).
  bool attach(ProviderContainer& container);
  bool attached() const { return detail_ != nullptr; }

  const QString& invoiceId() const { return invoiceId_; }
  // How the invoice's reading stands; only once attached.
  const AsyncValue<InvoiceDetail>& detailState() const;
  // The invoice as last read; null until it loaded.
  const InvoiceDetail* detail() const;
  // The tax authority's answers; null until attached.
  const SriResponseHistoryState* history() const;
  // The running action's key ("save" and the format, "share" and the format,
  // "printPdf", "email", "viewer" and the format), none when idle.
  const std::optional<QString>& busyAction() const { return busyAction_; }
  const QString& selectedDocument() const { return selectedDocument_; }
  const std::optional<QByteArray>& documentBytes() const { return documentBytes_; }
  const std::optional<QString>& documentError() const { return documentError_; }
  // The file name a saved or shared document takes: "factura-" and the
  // invoice's number, its id before it loaded.
  QString documentFileName(const QString& extension) const;
  // The invoice's repository; null before `attach` or once the container went.
  std::shared_ptr<InvoiceRepository> repository() const;

  // Reads the invoice again; a failure shows through its state.
  void reload();
  // Chooses the panel's document and downloads it; the empty format closes it.
  // A download overtaken by another choice drops its bytes.
  QCoro::Task<> selectDocument(QString format);
  // Runs one user action under `key`: ignored while another runs; its failure
  // becomes a toast.
  QCoro::Task<> run(QString key, std::function<QCoro::Task<>()> action);
  QCoro::Task<> resend();
  // Looks the point's code and name up in the company's establishments and
  // reports it through `emissionPointResolved`; nothing when it cannot.
  QCoro::Task<> resolveEmissionPoint(QString pointId, QString series);

  // The file name for a server value: only letters, digits and "-" are kept.
  static QString safeFileName(const QString& stem, const QString& extension);

 signals:
  void detailChanged();
  void historyChanged();
  // The running action or the chosen document changed.
  void actionsChanged();
  // The chosen document, its bytes or its failure changed.
  void documentChanged();
  void emissionPointResolved(const QString& text);
  // A short notice for the user.
  void toast(const QString& message);

 private:
  void followHistory();

  QString invoiceId_;
  QPointer<ProviderContainer> container_;
  std::shared_ptr<FutureNotifier<InvoiceDetail>> detail_;
  std::shared_ptr<SriResponseHistoryNotifier> historyNotifier_;
  ProviderSubscription<std::shared_ptr<FutureNotifier<InvoiceDetail>>> detailSubscription_;
  ProviderSubscription<std::shared_ptr<SriResponseHistoryNotifier>> historySubscription_;
  // History length for which the detail was last read again.
  qsizetype followedHistory_ = 0;
  std::optional<QString> busyAction_;
  QString selectedDocument_;
  std::optional<QByteArray> documentBytes_;
  std::optional<QString> documentError_;
};

}  // namespace tallora
