#pragma once

#include <QWidget>

namespace tallora {

// Shown in place of the app when it cannot start (for example without a
// readable configuration file), so the user never faces an empty window.
class StartupErrorView : public QWidget {
  Q_OBJECT

 public:
  StartupErrorView(const QString& message, const QString& detail, QWidget* parent = nullptr);

  // Shows the view as the window's only content, in a small window titled "Tallora".
  static void showIn(class EngineBinding& binding, const QString& message, const QString& detail);
};

}  // namespace tallora
