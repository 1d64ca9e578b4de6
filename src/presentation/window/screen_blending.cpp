/*
 * Answers whether translucent windows are blended, by the name of the Qt platform plugin. On xcb,
 * when built with that support, it asks the X server whether a compositor's selection has an
 * owner; other unlisted platforms get false. A QGuiApplication must exist.
 */
#include "presentation/window/screen_blending.h"

#include <QGuiApplication>

#if defined(TALLORA_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#endif

namespace tallora {
namespace {

#if defined(TALLORA_HAVE_XCB)
// A compositing manager owns the selection "_NET_WM_CM_S<screen>" while it runs.
bool x11CompositorRuns() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  // A null name means the DISPLAY variable. On success the host string is ours to free; on failure
  // screen stays 0.
  if (xcb_parse_display(nullptr, &host, &display, &screen) != 0) std::free(host);
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  // The argument 1 means "only if it exists": the server returns no atom for an unknown name
  // instead of creating one.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  // Waits for the server's answer; the reply is allocated with malloc, so it is freed once the
  // owner is read.
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}
#endif

}  // namespace

bool ScreenBlending::available() {
  const QString platform = QGuiApplication::platformName();
#if defined(TALLORA_HAVE_XCB)
  if (platform == QLatin1String("xcb")) return x11CompositorRuns();
#endif
  // Windows and macOS always compose their windows, so does a Wayland session.
  return platform == QLatin1String("windows") || platform == QLatin1String("cocoa") ||
         platform.startsWith(QLatin1String("wayland"));
}

}  // namespace tallora
