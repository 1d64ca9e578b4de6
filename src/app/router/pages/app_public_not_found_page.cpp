#include "app/router/pages/app_public_not_found_page.h"

#include "app/router/app_router.h"
#include "presentation/theme/material_icons.h"

#include <QPushButton>

namespace tallora {

AppPublicNotFoundPage::AppPublicNotFoundPage(const QString& location, QWidget* parent)
    : NotFoundView(QStringLiteral("404"), location, MaterialIcons::home, QStringLiteral("Ir al inicio"), parent) {
  setObjectName(QStringLiteral("AppPublicNotFoundPage"));
  // The not-found page is usually the only page, so there is nothing to pop
  // back to: the button opens the first route, whose redirect picks the way on.
  connect(button(), &QPushButton::clicked, this, [this] {
    if (AppRouter* router = AppRouter::of(this)) router->go(QStringLiteral("/"));
  });
}

}  // namespace tallora
