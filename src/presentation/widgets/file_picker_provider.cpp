/*
 * The factory builds a DialogFilePicker, which callers see only through the FilePicker interface.
 */
#include "presentation/widgets/file_picker_provider.h"

namespace tallora {

const Provider<std::shared_ptr<FilePicker>> filePickerProvider{
    QStringLiteral("filePickerProvider"),
    [](Ref&) -> std::shared_ptr<FilePicker> { return std::make_shared<DialogFilePicker>(); }};

}  // namespace tallora
