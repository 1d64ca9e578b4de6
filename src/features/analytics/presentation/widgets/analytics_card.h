#pragma once

#include <QFrame>

class QLabel;
class QStackedLayout;

namespace tallora {

// The frame of every analytics card: a surface with corner radius 18, the
// title, the subtitle and the content, which gives way to "Aún no hay datos
// para mostrar" while the card is empty.
class AnalyticsCard : public QFrame {
 public:
  AnalyticsCard(const QString& title, const QString& subtitle, QWidget* content, QWidget* parent = nullptr);

  void setSubtitle(const QString& subtitle);
  void setEmpty(bool empty);
  bool isEmpty() const;
  QString title() const;
  QString subtitle() const;
  // What the card shows when it is not empty.
  QWidget* content() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_;
  QLabel* subtitle_;
  QStackedLayout* stack_;
  QWidget* empty_;
};

}  // namespace tallora
