#include "presentation/widgets/share_sheet_provider.h"

namespace tallora {

const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider{
    QStringLiteral("shareSheetProvider"),
    [](Ref&) -> std::shared_ptr<ShareSheet> { return std::make_shared<FolderShareSheet>(); }};

}  // namespace tallora
