#include "features/pos/presentation/scanner/pos_scanner_camera.h"

#include "core/providers/ref.h"
#include "features/pos/presentation/scanner/pos_camera_frame_source.h"

namespace tallora {

const Provider<std::shared_ptr<PosScannerCamera>> posScannerCameraProvider{
    QStringLiteral("posScannerCameraProvider"), [](Ref&) {
      return std::make_shared<PosScannerCamera>(PosScannerCamera{
          [] { return PosCameraFrameSource::available(); },
          []() -> std::unique_ptr<PosFrameSource> { return std::make_unique<PosCameraFrameSource>(); }});
    }};

}  // namespace tallora
