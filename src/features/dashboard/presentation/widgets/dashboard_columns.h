#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace tallora {

// The wide dashboard's cards: the leading ones (sales of the day, shortcuts)
// in a column beside the scrolling figures, 38 to 62, while the width holds
// both columns' cards whole; the figures' column never narrower than its
// widest card, so the leading column gives way first. Narrower than that, the
// leading cards go on top of the figures in the one scrolling column.
class DashboardColumns : public QWidget {
  Q_OBJECT

 public:
  // Takes the cards and the scroll area; the content starts `top` pixels down.
  DashboardColumns(const QList<QWidget*>& leading, QScrollArea* scroll, const QList<QWidget*>& figures, int top,
                   QWidget* parent = nullptr);

  bool isStacked() const { return stacked_; }
  // The least width that holds both columns side by side.
  int sideBySideWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int figuresWidth() const;
  void arrange();

  QList<QWidget*> leading_;
  QList<QWidget*> figures_;
  QHBoxLayout* row_;
  QWidget* leadingColumn_;
  QScrollArea* scroll_;
  bool stacked_ = false;
};

}  // namespace tallora
