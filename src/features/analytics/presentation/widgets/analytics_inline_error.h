#pragma once

#include <QFrame>

#include <functional>

class QLabel;

namespace tallora {

// The strip between the selector and the key figures after a load failed
// behind earlier figures: "Error al actualizar: " and the failure, and
// "Reintentar".
class AnalyticsInlineError : public QFrame {
 public:
  explicit AnalyticsInlineError(std::function<void()> onRetry, QWidget* parent = nullptr);

  void setDescription(const QString& description);
  QString text() const;

 private:
  QLabel* text_;
};

}  // namespace tallora
