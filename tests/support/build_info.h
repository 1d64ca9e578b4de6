#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tallora::testing {

// The project version CMake configured this build with (read from the build
// folder's cache), or an empty text when the tests run outside CTest.
inline QString projectVersionOfBuild() {
  QFile cache(qEnvironmentVariable("TALLORA_BUILD_DIR") + QStringLiteral("/CMakeCache.txt"));
  if (!cache.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : cache.readAll().split('\n')) {
    if (line.startsWith("CMAKE_PROJECT_VERSION:")) return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
  }
  return {};
}

}  // namespace tallora::testing
