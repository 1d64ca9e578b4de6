#pragma once

#include "app/router/pages/not_found_view.h"

namespace tallora {

// A location that matches no route while nobody is signed in: "404" and a way
// back to the app's first route.
class AppPublicNotFoundPage : public NotFoundView {
  Q_OBJECT

 public:
  explicit AppPublicNotFoundPage(const QString& location, QWidget* parent = nullptr);
};

}  // namespace tallora
