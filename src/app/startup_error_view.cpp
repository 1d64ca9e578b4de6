#include "app/startup_error_view.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

StartupErrorView::StartupErrorView(const QString& detail, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StartupErrorView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 28, 32, 28);
  layout->setSpacing(12);

  auto* title = new QLabel(QStringLiteral("No se pudo iniciar Tallora"), this);
  QFont font = title->font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  title->setFont(font);

  auto* message = new QLabel(
      QStringLiteral("Falta el archivo de configuración de la aplicación (.env) o no se puede leer. "
                     "Reinstale Tallora o pida ayuda a soporte técnico."),
      this);
  message->setWordWrap(true);

  auto* technical = new QLabel(detail, this);
  technical->setObjectName(QStringLiteral("detail"));
  technical->setWordWrap(true);
  technical->setTextInteractionFlags(Qt::TextSelectableByMouse);
  technical->setStyleSheet(QStringLiteral("color: palette(mid);"));

  auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, [this] { window()->close(); });

  layout->addWidget(title);
  layout->addWidget(message);
  layout->addWidget(technical);
  layout->addStretch();
  layout->addWidget(close, 0, Qt::AlignRight);
}

}  // namespace tallora
