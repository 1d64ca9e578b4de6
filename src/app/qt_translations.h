#pragma once

namespace tallora {

// Qt's own texts (file and print dialogs, standard buttons) in Spanish, from
// the translations installed with Qt. Once per process; a missing file leaves
// Qt's English and says so in the log.
void installQtTranslations();

}  // namespace tallora
