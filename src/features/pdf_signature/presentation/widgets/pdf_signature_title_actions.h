#pragma once

#include "core/providers/provider_subscription.h"
#include "features/pdf_signature/presentation/notifiers/pdf_signature_notifier.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QAbstractButton;
class QToolButton;
class QPushButton;

namespace tallora {

class PdfViewerControls;

// The signing page's toolbar: page and zoom groups over the shared viewer
// controls, focus mode, place mode, the sign button, "Más acciones" and, once
// signed, the download and share of the signed file. Empty without a
// document. Compact in a narrow page's own app bar, full in the title bar.
class PdfSignatureTitleActions : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> pickNew;
    std::function<void()> toggleView;
    std::function<void()> sign;
    std::function<void()> download;
    std::function<void()> share;
    std::function<void()> more;
  };

  PdfSignatureTitleActions(std::shared_ptr<PdfSignatureNotifier> notifier, PdfViewerControls* controls,
                           Actions actions, bool compact, QWidget* parent = nullptr);

  // The button with this tooltip or text, for tests; null when not shown.
  QAbstractButton* button(const QString& name) const;
  QString pageLabel() const;
  QString zoomLabel() const;

 private:
  void rebuild();

  std::shared_ptr<PdfSignatureNotifier> notifier_;
  QPointer<PdfViewerControls> controls_;
  Actions actions_;
  bool compact_;
  QHBoxLayout* row_;
  QWidget* content_ = nullptr;
};

}  // namespace tallora
