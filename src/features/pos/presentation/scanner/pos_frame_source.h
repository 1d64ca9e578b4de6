#pragma once

#include <QImage>
#include <QObject>

namespace tallora {

// Where the scanner page's pictures come from: a camera, or in tests the
// images they feed. Frames arrive on the UI thread through `frameReady`.
class PosFrameSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void start() = 0;
  // No frame follows once this returns.
  virtual void stop() = 0;
  virtual void setTorch(bool on) = 0;
  virtual bool isTorchOn() const = 0;
  // The next camera (front and back on a phone); nothing with one camera.
  virtual void switchCamera() = 0;

 signals:
  void frameReady(const QImage& frame);
};

}  // namespace tallora
