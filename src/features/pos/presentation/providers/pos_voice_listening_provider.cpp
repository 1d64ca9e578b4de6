/*
 * Creates the notifier with no dependency on another provider, since the factory leaves its Ref
 * unused.
 */
#include "features/pos/presentation/providers/pos_voice_listening_provider.h"

namespace tallora {

const Provider<std::shared_ptr<PosVoiceListeningNotifier>> posVoiceListeningProvider{
    QStringLiteral("posVoiceListeningProvider"), [](Ref&) { return std::make_shared<PosVoiceListeningNotifier>(); }};

}  // namespace tallora
