/*
 * Runs one camera at a time through a capture session whose video sink delivers the frames, which
 * are turned into images and emitted. The running flag ties the parts together: start and stop set
 * it, the frame handler checks it, and a camera change reads it to decide whether the new camera
 * starts at once. The index remembers the camera in use, so that switching can step to the next.
 */
#include "features/pos/presentation/scanner/pos_camera_frame_source.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>

namespace tallora {

PosCameraFrameSource::PosCameraFrameSource(QObject* parent)
    : PosFrameSource(parent), session_(std::make_unique<QMediaCaptureSession>()), sink_(new QVideoSink(this)) {
  session_->setVideoSink(sink_);
  connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    if (!running_ || !frame.isValid()) return;
    const QImage image = frame.toImage();
    if (!image.isNull()) emit frameReady(image);
  });
  const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
  const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
  // indexOf gives -1 when the default camera is not in the list, and the clamp turns that into the
  // first camera.
  useCamera(std::max<qsizetype>(0, cameras.indexOf(preferred)));
}

PosCameraFrameSource::~PosCameraFrameSource() {
  running_ = false;
  if (camera_) camera_->stop();
}

bool PosCameraFrameSource::available() { return !QMediaDevices::videoInputs().isEmpty(); }

void PosCameraFrameSource::useCamera(int index) {
  const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
  if (cameras.isEmpty()) return;
  // The remainder wraps round: with 2 cameras, stepping on from index 1 asks for 2 and gets 0.
  index_ = index % cameras.size();
  const bool wasRunning = running_;
  if (camera_) {
    camera_->stop();
    camera_->deleteLater();
  }
  camera_ = new QCamera(cameras.at(index_), this);
  session_->setCamera(camera_);
  if (wasRunning) camera_->start();
}

void PosCameraFrameSource::start() {
  running_ = true;
  if (camera_) camera_->start();
}

void PosCameraFrameSource::stop() {
  running_ = false;
  if (camera_) camera_->stop();
}

void PosCameraFrameSource::setTorch(bool on) {
  if (camera_ && camera_->isTorchModeSupported(QCamera::TorchOn)) camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

bool PosCameraFrameSource::isTorchOn() const { return camera_ && camera_->torchMode() == QCamera::TorchOn; }

void PosCameraFrameSource::switchCamera() {
  if (QMediaDevices::videoInputs().size() > 1) useCamera(index_ + 1);
}

}  // namespace tallora
