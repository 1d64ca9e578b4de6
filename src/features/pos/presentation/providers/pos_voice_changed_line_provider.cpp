/*
 * The factory takes nothing from its Ref, so no other provider's change can rebuild this notifier.
 */
#include "features/pos/presentation/providers/pos_voice_changed_line_provider.h"

namespace tallora {

const Provider<std::shared_ptr<PosVoiceChangedLineNotifier>> posVoiceChangedLineProvider{
    QStringLiteral("posVoiceChangedLineProvider"), [](Ref&) { return std::make_shared<PosVoiceChangedLineNotifier>(); }};

}  // namespace tallora
