#include "host/host_application.h"

#include "host/engine/ui_error_relay.h"

namespace tallora::host {

HostApplication::HostApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("com.tallora.app"));
  setApplicationName(QStringLiteral("tallora_app"));
  setApplicationVersion(QStringLiteral("1.3.0+6"));
  setQuitOnLastWindowClosed(false);
}

bool HostApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    UiErrorRelay::report(QString::fromUtf8(error.what()));
  } catch (...) {
    UiErrorRelay::report(QStringLiteral("excepción desconocida"));
  }
  return false;
}

}  // namespace tallora::host
