#pragma once

#include <QString>

namespace tallora {

// The version of this build: the project's version as CMake configured it
// (app_version.cpp is generated from app_version.cpp.in). Every screen that
// shows a version reads it from here.
struct AppVersion {
  static QString number();
  // "Tallora v1.3.0", under the sign-in forms.
  static QString signinLabel();
  // "Version 1.3.0", under the app's name in the sidebar.
  static QString sidebarLabel();
};

}  // namespace tallora
