#pragma once

#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/repositories/invoice_repository.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

// What the platform's share offers: on this desktop, saving the PDF where
// the user chooses and offering to open it.
struct InvoiceShareRequest {
  QString text;
  QString subject;
  QString filePath;
  QString mimeType;
};

// The screen a share was started from: its toasts and the platform's share.
class InvoiceShareHost {
 public:
  virtual ~InvoiceShareHost() = default;
  virtual bool isShown() const = 0;
  virtual void showToast(const QString& message) = 0;
  // Completes when the share has returned; fails when it could not be offered.
  virtual QCoro::Task<> share(InvoiceShareRequest request) = 0;
};

// "factura-" + the sequential reduced to letters, digits and "-" + ".pdf",
// so the server's text can never name a file outside the share folder.
QString invoiceShareFileName(const QString& sequential);

// The share folder under the system's temporary directory ("tallora_share").
QString invoiceShareFolder();

// Downloads the invoice's PDF into `folder` and hands it to the share; never
// fails to its caller: every outcome the user must see is a toast.
QCoro::Task<> shareInvoiceReceipt(std::shared_ptr<InvoiceShareHost> host, Invoice invoice,
                                  std::shared_ptr<InvoiceRepository> repository, QString folder = invoiceShareFolder());

}  // namespace tallora
