#pragma once

#include <QWidget>

namespace tallora {

// Shown in place of the app when it cannot start (for example without a
// readable configuration file), so the user never faces an empty window.
class StartupErrorView : public QWidget {
  Q_OBJECT

 public:
  explicit StartupErrorView(const QString& detail, QWidget* parent = nullptr);
};

}  // namespace tallora
