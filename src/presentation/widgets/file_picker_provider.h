#pragma once

#include "core/providers/provider.h"
#include "platform/file_picker/file_picker.h"

#include <memory>

namespace tallora {

// The file picker every screen uses; tests override it to hand in a file.
extern const Provider<std::shared_ptr<FilePicker>> filePickerProvider;

}  // namespace tallora
