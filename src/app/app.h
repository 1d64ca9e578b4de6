#pragma once

#include <QWidget>

namespace tallora {

class ProviderContainer;

// The application root view of the main window.
class App : public QWidget {
  Q_OBJECT

 public:
  explicit App(ProviderContainer* container, QWidget* parent = nullptr);

 private:
  ProviderContainer* container_;
};

}  // namespace tallora
