/*
 * Supplies the scanner's camera as two functions that call entry points of the camera module. The
 * handles to those entry points are function statics, so each is set up on the first call of its
 * function and kept for the rest of the run.
 */
#include "features/pos/presentation/scanner/pos_scanner_camera.h"

#include "core/providers/ref.h"
#include "platform/modules/app_module.h"

namespace tallora {

const QString kCameraScanningModule = QStringLiteral("tallora_camera_scanning");
const QString kCameraScanningWhat = QStringLiteral("cámara");

const Provider<std::shared_ptr<PosScannerCamera>> posScannerCameraProvider{
    QStringLiteral("posScannerCameraProvider"), [](Ref&) {
      return std::make_shared<PosScannerCamera>(PosScannerCamera{
          [] {
            static const AppModuleFunction<bool()> available(kCameraScanningModule, "tallora_camera_available",
                                                             kCameraScanningWhat);
            return available && available.get()();
          },
          []() -> std::unique_ptr<PosFrameSource> {
            static const AppModuleFunction<PosFrameSource*()> open(kCameraScanningModule, "tallora_open_camera",
                                                                   kCameraScanningWhat);
            // The module gives back a bare pointer, which the caller owns from here on; without
            // the entry point the result is null.
            return std::unique_ptr<PosFrameSource>(open ? open.get()() : nullptr);
          }});
    }};

}  // namespace tallora
