#include "features/pos/presentation/providers/pos_sale_speaker_provider.h"

#include "core/providers/ref.h"

namespace tallora {

const Provider<std::shared_ptr<PosSaleSpeaker>> posSaleSpeakerProvider{
    QStringLiteral("posSaleSpeakerProvider"), [](Ref&) { return std::shared_ptr<PosSaleSpeaker>(); }};

}  // namespace tallora
