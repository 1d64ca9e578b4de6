#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tallora::host {

// Where the engine finds the app: the data folder's assets and app library,
// and the arguments the app's entry point receives.
class EngineProject {
 public:
  // A relative folder is taken beside the program, never from the working directory.
  explicit EngineProject(const QString& dataFolder);

  const QString& assetsPath() const { return assetsPath_; }
  const QString& appLibraryPath() const { return appLibraryPath_; }

  const std::vector<std::string>& entrypointArguments() const { return entrypointArguments_; }
  void setEntrypointArguments(std::vector<std::string> arguments) { entrypointArguments_ = std::move(arguments); }

 private:
  QString assetsPath_;
  QString appLibraryPath_;
  std::vector<std::string> entrypointArguments_;
};

}  // namespace tallora::host
