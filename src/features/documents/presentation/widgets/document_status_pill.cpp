#include "features/documents/presentation/widgets/document_status_pill.h"

#include "features/documents/domain/document_status.h"

namespace tallora {

DocumentStatusPill::DocumentStatusPill(const QString& status, QWidget* parent)
    : QLabel(QStringLiteral("●  ") + displayLabel(status), parent) {
  setObjectName(QStringLiteral("DocumentStatusPill"));
  const QColor ink = color(status);
  QColor tint = ink;
  tint.setAlphaF(0.09);
  setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 11px; padding: 3px 10px;"
                               " font-size: 11px; font-weight: 700;")
                    .arg(ink.name(), tint.name(QColor::HexArgb)));
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor DocumentStatusPill::color(const QString& status) {
  switch (documentStatusTone(status)) {
    case DocumentStatusTone::authorized:
      return QColor(0xFF34C759u);
    case DocumentStatusTone::failed:
      return QColor(0xFFFF3B30u);
    case DocumentStatusTone::inProgress:
      return QColor(0xFF007AFFu);
    case DocumentStatusTone::other:
      break;
  }
  return QColor(0xFFFF9500u);
}

QString DocumentStatusPill::displayLabel(const QString& status) { return documentStatusLabel(status); }

}  // namespace tallora
