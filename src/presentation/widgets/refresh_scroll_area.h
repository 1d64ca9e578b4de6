#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class QProgressBar;

namespace tallora {

// A scroll area that reloads when pulled: turning the wheel (or dragging)
// upwards while already at the top runs the refresh action, with a thin bar
// at the top until the action completes. One refresh at a time.
class RefreshScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  using Action = std::function<QCoro::Task<>()>;

  explicit RefreshScrollArea(Action onRefresh, QWidget* parent = nullptr);

  // What a pull does.
  void triggerRefresh();
  bool isRefreshing() const { return running_; }

 signals:
  void refreshFinished();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> run(QPointer<RefreshScrollArea> self, Action action);

  Action onRefresh_;
  QProgressBar* bar_;
  bool running_ = false;
  int pulled_ = 0;
  int pressY_ = -1;
};

}  // namespace tallora
