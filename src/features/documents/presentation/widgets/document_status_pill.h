#pragma once

#include "presentation/theme/theme_roles.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace tallora {

// A document's status as a small rounded badge: a dot and the label in the
// status colour over a faint fill of it.
class DocumentStatusPill : public QWidget {
  Q_OBJECT

 public:
  explicit DocumentStatusPill(QString status, QWidget* parent = nullptr);

  // The status's role: authorised green, failed or refused red, on its way
  // the accent's blue, anything else the pending orange.
  static ColorRole role(const QString& status);
  // The role's colour in the theme `widget` shows.
  static QColor color(const QString& status, const QWidget* widget);
  // "NO_AUTORIZADO" reads "NO AUTORIZADO".
  static QString displayLabel(const QString& status);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString status_;
};

}  // namespace tallora
