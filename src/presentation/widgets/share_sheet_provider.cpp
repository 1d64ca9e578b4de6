#include "presentation/widgets/share_sheet_provider.h"

#include "core/providers/ref.h"
#include "presentation/widgets/file_picker_provider.h"

namespace tallora {

const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider{
    QStringLiteral("shareSheetProvider"), [](Ref& ref) -> std::shared_ptr<ShareSheet> {
      // Where the desktop cannot take the files, the user saves them instead.
      return std::make_shared<FolderShareSheet>(ref.read(filePickerProvider));
    }};

}  // namespace tallora
