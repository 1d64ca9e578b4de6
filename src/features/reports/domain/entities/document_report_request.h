#pragma once

#include <QString>

#include <optional>

namespace tallora {

// An electronic document's XML to render; the logo is drawn on the result when given.
struct DocumentReportRequest {
  QString xml;
  std::optional<QString> logoBase64;
};

}  // namespace tallora
