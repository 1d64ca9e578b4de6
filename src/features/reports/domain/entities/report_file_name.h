#pragma once

#include <QString>

namespace tallora {

// The name a report's PDF is saved under: `prefix` + the typed `text` + ".pdf".
// Typed text keeps letters, digits, "-" and "_"; any other character (path
// separators, dots, spaces, control characters) becomes "_", so the name
// never leaves the folder it is saved in.
QString reportFileName(const QString& prefix, const QString& text);

}  // namespace tallora
