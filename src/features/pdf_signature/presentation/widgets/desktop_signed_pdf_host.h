#pragma once

#include "features/pdf_signature/application/signed_pdf_host.h"
#include "platform/file_picker/file_picker.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace tallora {

// The signed file's platform parts on this desktop: the save dialog of the
// file picker; as share sheet, the user chooses where a copy goes (the
// prepared file is offered by name). Messages appear in the screen's window.
class DesktopSignedPdfHost final : public SignedPdfHost {
 public:
  DesktopSignedPdfHost(QWidget* screen, std::shared_ptr<FilePicker> picker);

  bool isShown() const override { return screen_ != nullptr; }
  void showToast(const QString& message) override;
  void showSnack(const QString& message) override;
  QCoro::Task<std::optional<QString>> chooseSavePath(QString title, QString suggestedName) override;
  QCoro::Task<> share(SignedPdfShareRequest request) override;

 private:
  QPointer<QWidget> screen_;
  std::shared_ptr<FilePicker> picker_;
};

}  // namespace tallora
