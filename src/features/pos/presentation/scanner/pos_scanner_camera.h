#pragma once

#include "core/providers/provider.h"
#include "features/pos/presentation/scanner/pos_frame_source.h"

#include <functional>
#include <memory>

namespace tallora {

// The camera the product scanner reads from: whether there is one, and a
// fresh frame source for each opening of the scanner.
struct PosScannerCamera {
  std::function<bool()> available;
  std::function<std::unique_ptr<PosFrameSource>()> open;
};

// The camera scanning module (the cameras and the code reader, loaded at the
// first use) and what it does, for a message when it cannot be loaded.
extern const QString kCameraScanningModule;
extern const QString kCameraScanningWhat;

// The system's cameras; tests put images in their place.
extern const Provider<std::shared_ptr<PosScannerCamera>> posScannerCameraProvider;

}  // namespace tallora
