#include "host/host_application.h"

#include "host/engine/ui_error_relay.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tallora::host {

HostApplication::HostApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setOrganizationName(QStringLiteral("com.tallora.app"));
  setApplicationName(QStringLiteral("tallora_app"));
  setApplicationVersion(QStringLiteral("1.3.0+6"));
  setQuitOnLastWindowClosed(false);
#ifdef __GLIBC__
  // Large blocks (decoded images, replies, models) get pages of their own and
  // give them back when freed. By default glibc raises this threshold after the
  // first such block is freed, and later ones are carved from the heap, which
  // then keeps megabytes it cannot return between the small blocks that stay.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
