#pragma once

#include <QWidget>

namespace tallora {

// A lock in a tinted circle, the user's name and what to type.
class OtpHeader : public QWidget {
  Q_OBJECT

 public:
  explicit OtpHeader(const QString& title, QWidget* parent = nullptr);
};

}  // namespace tallora
