#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// The voice features ask for their permissions before listening: the text of
// a missing permission, or none. The desktop needs no grant, so it is always none.
QCoro::Task<std::optional<QString>> requestVoicePermissions();

}  // namespace tallora
