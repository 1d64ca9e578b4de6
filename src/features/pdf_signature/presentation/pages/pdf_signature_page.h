#pragma once

#include "core/providers/provider_subscription.h"
#include "features/pdf_signature/presentation/notifiers/pdf_signature_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;
class PdfSignViewer;
class PdfSignatureTitleActions;
class SignedFileActions;
class PdfViewerControls;
class ProgressRing;

// "/pdf-signature": the file choice, the upload's progress, then the paged
// viewer with the signature box, the sign (confirmed in a dialog) and the
// signed file's download and share. The flow lives in `pdfSignatureProvider`,
// so leaving and reopening the page shows the same document.
class PdfSignaturePage : public QWidget {
  Q_OBJECT

 public:
  explicit PdfSignaturePage(QWidget* parent = nullptr);
  ~PdfSignaturePage() override;

  PdfViewerControls* controls() const { return controls_; }
  // Null outside the signing view.
  PdfSignViewer* viewer() const { return viewer_; }
  PdfSignatureTitleActions* titleActions() const { return titleActions_; }
  // The narrow layout's own app bar and its compact toolbar.
  AppMobileAppBar* narrowBar() const { return narrowBar_; }
  PdfSignatureTitleActions* compactActions() const { return compactActions_; }
  QPushButton* pickButton() const { return pickButton_; }
  QLabel* idleError() const { return idleError_; }
  QLabel* uploadProgress() const { return uploadValue_; }
  SignedFileActions* signedActions() const { return signedActions_; }
  bool showsSigned() const { return showSigned_; }

  void handlePickNew();
  void handleToggleView();
  void handleConfirmSign();
  void openActionsSheet();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildIdle();
  QWidget* buildUploading();
  QWidget* buildSigning();
  void render(const PdfSignatureState& previous, const PdfSignatureState& state);
  void renderSigning(const PdfSignatureState& state);
  // Bar, thumbnails and file buttons by the window's width.
  void applyWidth();
  bool isNarrow() const;
  void snack(const QString& text);
  void download();
  void share();

  static QCoro::Task<> pickAndUpload(QPointer<PdfSignaturePage> self);
  static QCoro::Task<> confirmAndSign(QPointer<PdfSignaturePage> self);

  std::shared_ptr<PdfSignatureNotifier> notifier_;
  PdfViewerControls* controls_;
  QStackedWidget* stack_;
  QWidget* idle_;
  QPushButton* pickButton_ = nullptr;
  QLabel* idleError_ = nullptr;
  QWidget* uploading_;
  QLabel* uploadValue_ = nullptr;
  QWidget* signing_;
  QVBoxLayout* signingColumn_ = nullptr;
  PdfSignViewer* viewer_ = nullptr;
  QString viewerKey_;
  SignedFileActions* signedActions_ = nullptr;
  PdfSignatureTitleActions* titleActions_ = nullptr;
  AppMobileAppBar* narrowBar_;
  PdfSignatureTitleActions* compactActions_ = nullptr;
  bool picking_ = false;
  bool showSigned_ = false;
  ProviderSubscription<std::shared_ptr<PdfSignatureNotifier>> subscription_;
};

}  // namespace tallora
