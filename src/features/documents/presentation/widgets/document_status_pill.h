#pragma once

#include <QColor>
#include <QLabel>

namespace tallora {

// A small rounded badge for a document's status: a dot and the label in the
// status colour on a faint tint of it.
class DocumentStatusPill final : public QLabel {
  Q_OBJECT

 public:
  explicit DocumentStatusPill(const QString& status, QWidget* parent = nullptr);

  static QColor color(const QString& status);
  static QString displayLabel(const QString& status);
};

}  // namespace tallora
