#pragma once

#include <QLabel>

namespace tallora {

// "Disponible" in green while the printer is known to be usable, "Sin
// verificar" in amber otherwise.
class SettingsStatusBadge : public QLabel {
  Q_OBJECT

 public:
  explicit SettingsStatusBadge(QWidget* parent = nullptr);
  void setVerified(bool verified);
};

}  // namespace tallora
