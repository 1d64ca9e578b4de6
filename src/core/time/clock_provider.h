#pragma once

#include "core/providers/provider.h"
#include "core/time/clock.h"

namespace tallora {

// The clock that notifiers wait on (search delays and the like): the wall
// clock, which tests replace with a manual one.
extern const Provider<Clock*> clockProvider;

}  // namespace tallora
