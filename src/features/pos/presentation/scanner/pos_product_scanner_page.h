#pragma once

#include "features/pos/presentation/scanner/pos_frame_source.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QToolButton;

namespace tallora {

// A full-window camera view that waits for the first barcode or QR code with
// a non-blank value and gives it back, trimmed. Frames are read off the UI
// thread, one at a time (the newest waits, older ones are dropped). Once a
// code is accepted the camera stops and every later reading is ignored, so
// the page answers exactly once; its close button answers with none.
class PosProductScannerPage : public QWidget {
  Q_OBJECT

 public:
  PosProductScannerPage(std::unique_ptr<PosFrameSource> source, QWidget* parent = nullptr);
  ~PosProductScannerPage() override;

  // Opens the page over the whole window and completes with the code read,
  // or none when it was closed.
  static QCoro::Task<std::optional<QString>> open(QWidget* context, std::unique_ptr<PosFrameSource> source);

  // The clear window of the overlay on a page of `size`: 0.78 of the width
  // wide, 0.58 of that high, centred across, its centre at 0.46 of the height.
  static QRectF scanWindow(const QSizeF& size);

  // What a reading of one frame found, in order.
  void detect(const QStringList& codes);

  bool isHandled() const { return handled_; }
  PosFrameSource* source() const { return source_.get(); }
  QToolButton* closeButton() const { return close_; }
  QToolButton* torchButton() const { return torch_; }
  QToolButton* cameraButton() const { return camera_; }

 signals:
  void codeAccepted(const QString& code);
  void closeRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static QCoro::Task<> readFrames(QPointer<PosProductScannerPage> self);
  void onFrame(const QImage& frame);

  std::unique_ptr<PosFrameSource> source_;
  QToolButton* close_;
  QToolButton* torch_;
  QToolButton* camera_;
  QImage preview_;
  std::optional<QImage> pending_;
  bool reading_ = false;
  bool handled_ = false;
};

}  // namespace tallora
