#include "app/app.h"

#include "core/providers/provider_container.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

App::App(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
  setObjectName(QStringLiteral("App"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("Tallora"), this);
  title->setAlignment(Qt::AlignCenter);
  QFont font = title->font();
  font.setPointSize(28);
  font.setBold(true);
  title->setFont(font);
  layout->addWidget(title);
}

}  // namespace tallora
