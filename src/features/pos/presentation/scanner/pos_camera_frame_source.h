#pragma once

#include "features/pos/presentation/scanner/pos_frame_source.h"

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace tallora {

// The system's cameras as a frame source (Qt Multimedia), starting with the
// default one.
class PosCameraFrameSource final : public PosFrameSource {
  Q_OBJECT

 public:
  explicit PosCameraFrameSource(QObject* parent = nullptr);
  ~PosCameraFrameSource() override;

  // Whether the machine has any camera at all.
  static bool available();

  void start() override;
  void stop() override;
  void setTorch(bool on) override;
  bool isTorchOn() const override;
  void switchCamera() override;

 private:
  void useCamera(int index);

  std::unique_ptr<QMediaCaptureSession> session_;
  QVideoSink* sink_;
  QCamera* camera_ = nullptr;
  int index_ = 0;
  bool running_ = false;
};

}  // namespace tallora
