#pragma once

#include <QWidget>

#include <functional>

namespace tallora {

// A centred icon, title and message, with "Reintentar" when given a retry.
class AdminMessage : public QWidget {
  Q_OBJECT

 public:
  AdminMessage(char16_t icon, const QString& title, const QString& message, std::function<void()> retry = {},
               QWidget* parent = nullptr);
};

}  // namespace tallora
