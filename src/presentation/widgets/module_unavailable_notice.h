#pragma once

#include <QString>

class QWidget;

namespace tallora {

// Fills `host` with the reason a module could not be loaded, in the error
// card's look, where the module's widget would have been.
void showModuleUnavailable(QWidget* host, const QString& reason);

}  // namespace tallora
