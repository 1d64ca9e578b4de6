#pragma once

#include "features/pdf_signature/presentation/notifiers/pdf_signature_notifier.h"

#include <QFrame>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tallora {

class PdfPlacementCard;
class SignedFileActions;
class SwipeToConfirm;

// The narrow signing page's actions sheet, following the signing state: the
// placement card, place mode (or, once signed, the switch between original
// and signed view), the last error, then "Desliza para firmar" or the signed
// file's buttons.
class PdfSignatureActionsSheet : public QFrame {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> pickNew;
    std::function<void()> toggleView;
    std::function<void()> share;
    std::function<void()> download;
  };

  PdfSignatureActionsSheet(std::shared_ptr<PdfSignatureNotifier> notifier, Actions actions, QWidget* parent = nullptr);

  PdfPlacementCard* placementCard() const { return card_; }
  SwipeToConfirm* swipe() const { return swipe_; }
  QCheckBox* placeModeSwitch() const { return placeMode_; }
  QWidget* viewTile() const { return viewTile_; }
  QLabel* error() const { return error_; }
  SignedFileActions* fileActions() const { return fileActions_; }

 private:
  void render();

  std::shared_ptr<PdfSignatureNotifier> notifier_;
  Actions actions_;
  PdfPlacementCard* card_;
  QWidget* modeTile_;
  QCheckBox* placeMode_;
  QWidget* viewTile_;
  QLabel* error_;
  SwipeToConfirm* swipe_;
  SignedFileActions* fileActions_;
};

}  // namespace tallora
