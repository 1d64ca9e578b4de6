#pragma once

#include <QCoroTask>

namespace tallora {

class EngineBinding;

// The app's entry for one engine: installs the error hooks and runs the
// bootstrap inside a guarded zone. The host's command line is not used.
void main(EngineBinding& binding);

// Starts the customer display when the window's arguments name it, otherwise the main window.
QCoro::Task<> bootstrap(EngineBinding& binding);

// True when this engine was recognised as the customer display and its page started;
// false in every other case, failures included.
QCoro::Task<bool> _tryBootstrapSecondaryWindow(EngineBinding& binding);

QCoro::Task<> _bootstrapMainApplication(EngineBinding& binding);

}  // namespace tallora
