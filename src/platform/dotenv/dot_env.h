#pragma once

#include "platform/errors/platform_error.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tallora {

// Raised when a value is read before any configuration file was loaded.
class DotEnvNotInitializedError : public PlatformError {
 public:
  DotEnvNotInitializedError()
      : PlatformError(QStringLiteral("La configuración (.env) aún no se ha cargado.")) {}
};

// Raised when the configuration file is missing or cannot be read.
class DotEnvLoadError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// The configuration-file loader: "KEY=value" lines, '#' comments, optional
// quotes around values. One process-wide set of values, like the shipped file.
class DotEnv {
 public:
  // Reads the file; throws DotEnvLoadError when it cannot be read.
  static void load(const QString& path);
  static void loadFromString(const QString& text);
  static void clear();

  static bool isInitialized();
  // Throws DotEnvNotInitializedError before a file was loaded.
  static std::optional<QString> get(const QString& key);

  static QHash<QString, QString> parse(const QString& text);
};

}  // namespace tallora
