/*
 * Builds the screen that reports a failed start and installs it as the engine's root view. showIn
 * first adapts the surrounding window, when there is one, then hands a new view to the binding.
 */
#include "app/startup_error_view.h"

#include "platform/engine/engine_binding.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

StartupErrorView::StartupErrorView(const QString& message, const QString& detail, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StartupErrorView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 28, 32, 28);
  layout->setSpacing(12);

  auto* title = new QLabel(QStringLiteral("No se pudo iniciar Tallora"), this);
  QFont font = title->font();
  font.setPointSize(font.pointSize() + 4);
  font.setBold(true);
  title->setFont(font);

  // The message should be a complete sentence, since the advice is appended to it as a second one.
  auto* text = new QLabel(message + QStringLiteral(" Reinstale Tallora o pida ayuda a soporte técnico."), this);
  text->setWordWrap(true);

  auto* technical = new QLabel(detail, this);
  technical->setObjectName(QStringLiteral("detail"));
  technical->setWordWrap(true);
  technical->setTextInteractionFlags(Qt::TextSelectableByMouse);
  technical->setStyleSheet(QStringLiteral("color: palette(mid);"));

  auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
  close->setDefault(true);
  // The window is looked up at the click, because the view is built without a parent and placed in
  // its window later.
  connect(close, &QPushButton::clicked, this, [this] { window()->close(); });

  layout->addWidget(title);
  layout->addWidget(text);
  layout->addWidget(technical);
  layout->addStretch();
  layout->addWidget(close, 0, Qt::AlignRight);
}

void StartupErrorView::showIn(EngineBinding& binding, const QString& message, const QString& detail) {
  if (QWidget* window = binding.view()->window()) {
    window->setWindowTitle(QStringLiteral("Tallora"));
    // The minimum goes first: resize cannot go below it, so a minimum width of 800 would defeat
    // the 560.
    window->setMinimumSize(0, 0);
    window->resize(560, 260);
  }
  binding.setRootView(new StartupErrorView(message, detail));
}

}  // namespace tallora
