#include "features/settings/presentation/widgets/settings_status_badge.h"

namespace tallora {

SettingsStatusBadge::SettingsStatusBadge(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("SettingsStatusBadge"));
  setVerified(false);
}

void SettingsStatusBadge::setVerified(bool verified) {
  const QColor color = verified ? QColor(0x16, 0xA3, 0x4A) : QColor(0xD9, 0x77, 0x06);
  setText(verified ? QStringLiteral("Disponible") : QStringLiteral("Sin verificar"));
  setStyleSheet(QStringLiteral("QLabel#SettingsStatusBadge { color: %1; background: rgba(%2,%3,%4,30);"
                               " border-radius: 10px; padding: 3px 10px; font-size: 12px; font-weight: 600; }")
                    .arg(color.name())
                    .arg(color.red())
                    .arg(color.green())
                    .arg(color.blue()));
}

}  // namespace tallora
