#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace tallora {

// The whole body when no load ever succeeded and the last one failed:
// "No pudimos cargar las analíticas", the failure and "Reintentar".
class AnalyticsErrorState : public QWidget {
 public:
  explicit AnalyticsErrorState(std::function<void()> onRetry, QWidget* parent = nullptr);

  void setDescription(const QString& description);
  QString description() const;

 private:
  QLabel* description_;
};

}  // namespace tallora
