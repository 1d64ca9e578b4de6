#pragma once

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

  // Green authorised, red failed or refused, blue on its way, orange otherwise.
  static QColor color(const QString& status);
  // "NO_AUTORIZADO" reads "NO AUTORIZADO".
  static QString displayLabel(const QString& status);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString status_;
};

}  // namespace tallora
