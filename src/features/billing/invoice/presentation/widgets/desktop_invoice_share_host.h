#pragma once

#include "features/billing/invoice/application/invoice_share_service.h"
#include "platform/file_picker/file_picker.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace tallora {

// The share of this desktop: the user chooses where to save the file (the
// prepared file's name is offered), and a snack bar offers to open the saved
// copy. Toasts and the snack bar appear in the screen's window.
//   auto host = std::make_shared<DesktopInvoiceShareHost>(this, container->read(filePickerProvider));
//   runDetached(shareInvoiceReceipt(host, invoice, repository));
class DesktopInvoiceShareHost final : public InvoiceShareHost {
 public:
  using FileOpener = std::function<bool(const QUrl&)>;

  // `open` opens a saved file; the system's handler for it by default.
  DesktopInvoiceShareHost(QWidget* screen, std::shared_ptr<FilePicker> picker, FileOpener open = {});

  bool isShown() const override { return screen_ != nullptr; }
  void showToast(const QString& message) override;
  // Cancelling the save dialog ends the share without a message; a file that
  // cannot be written fails it.
  QCoro::Task<> share(InvoiceShareRequest request) override;

 private:
  QPointer<QWidget> screen_;
  std::shared_ptr<FilePicker> picker_;
  FileOpener open_;
};

}  // namespace tallora
