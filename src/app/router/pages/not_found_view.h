#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace tallora {

// The centred column both not-found screens share: an error icon, an optional
// headline, "Página no encontrada", the location and one filled button.
class NotFoundView : public QWidget {
  Q_OBJECT

 public:
  NotFoundView(const QString& headline, const QString& location, char16_t buttonIcon, const QString& buttonText,
               QWidget* parent = nullptr);

  const QString& location() const { return location_; }
  QPushButton* button() const { return button_; }

 private:
  QString location_;
  QPushButton* button_;
};

}  // namespace tallora
