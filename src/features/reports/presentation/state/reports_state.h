#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tallora {

// The last report generation: running, its PDF or its failure (as the
// sentence a person reads), and the file name of the last success, which a
// later failure keeps.
struct ReportsState {
  bool isLoading = false;
  std::optional<QByteArray> generatedPdf;
  std::optional<QString> error;
  std::optional<QString> lastGeneratedFileName;

  struct Patch {
    std::optional<bool> isLoading;
    std::optional<QByteArray> generatedPdf;
    std::optional<QString> error;
    std::optional<QString> lastGeneratedFileName;
    bool clearPdf = false;
    bool clearError = false;
  };

  ReportsState copyWith(Patch patch) const {
    ReportsState next = *this;
    if (patch.isLoading) next.isLoading = *patch.isLoading;
    if (patch.clearPdf) {
      next.generatedPdf.reset();
    } else if (patch.generatedPdf) {
      next.generatedPdf = std::move(patch.generatedPdf);
    }
    if (patch.clearError) {
      next.error.reset();
    } else if (patch.error) {
      next.error = std::move(patch.error);
    }
    if (patch.lastGeneratedFileName) next.lastGeneratedFileName = std::move(patch.lastGeneratedFileName);
    return next;
  }
};

}  // namespace tallora
