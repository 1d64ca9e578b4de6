#pragma once

namespace tallora {

// Qt's own words in Spanish: its texts (file and print dialogs, standard
// buttons) from the translations installed with Qt, and the names of months
// and days (the date picker) from Spanish (Ecuador) made the default locale.
// Once per process; a missing translation file leaves Qt's English texts and
// says so in the log.
void installQtTranslations();

}  // namespace tallora
