#pragma once

#include <QString>

namespace tallora {

// A folder that only this user can write to and that every process of the
// user finds under the same name: the user's runtime folder or, in a session
// without one, a folder of the user's own under the temporary one. Empty when
// neither can be had. Found once per process.
const QString& userRuntimeFolder();

}  // namespace tallora
