#pragma once

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>

class QScrollBar;

namespace tallora {

// Binds a scrolling view to a scrollbar that lives outside it: the view's own
// vertical bar is hidden and the outside bar follows and drives it.
class ScrollController : public QObject {
  Q_OBJECT

 public:
  explicit ScrollController(QScrollBar* bar, QObject* parent = nullptr);

  // Takes over the view's vertical scrolling; a second call moves to the new view.
  void attach(QAbstractScrollArea* area);
  QAbstractScrollArea* area() const { return area_; }

 signals:
  void rangeChanged(int minimum, int maximum);

 private:
  QScrollBar* bar_;
  QPointer<QAbstractScrollArea> area_;
  QList<QMetaObject::Connection> links_;
};

}  // namespace tallora
