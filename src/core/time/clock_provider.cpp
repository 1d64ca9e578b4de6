/*
 * Binds the provider to the address of the one static clock.
 */
#include "core/time/clock_provider.h"

#include "core/providers/ref.h"

namespace tallora {

const Provider<Clock*> clockProvider{QStringLiteral("clockProvider"), [](Ref&) { return &systemClock(); }};

}  // namespace tallora
