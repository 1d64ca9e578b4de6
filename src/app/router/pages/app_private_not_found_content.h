#pragma once

#include "app/router/pages/not_found_view.h"

namespace tallora {

// A private location that does not exist or whose identifier is not valid;
// "Ir al Dashboard" goes to the dashboard.
class AppPrivateNotFoundContent : public NotFoundView {
  Q_OBJECT

 public:
  explicit AppPrivateNotFoundContent(const QString& location, QWidget* parent = nullptr);
};

}  // namespace tallora
