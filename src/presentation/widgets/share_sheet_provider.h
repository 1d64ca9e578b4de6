#pragma once

#include "core/providers/provider.h"
#include "platform/share/share_sheet.h"

#include <memory>

namespace tallora {

// The share layer every screen uses; tests override it to see what was shared.
extern const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider;

}  // namespace tallora
