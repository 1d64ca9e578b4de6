#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tallora {

// The failed load: "No pudimos cargar el resumen", the failure in words and
// "Reintentar".
class DashboardErrorState : public QWidget {
  Q_OBJECT

 public:
  explicit DashboardErrorState(std::function<void()> onRetry, QWidget* parent = nullptr);

  void setMessage(const QString& message);
  QString message() const;
  QPushButton* retryButton() const { return retry_; }

 private:
  QLabel* message_;
  QPushButton* retry_;
};

}  // namespace tallora
