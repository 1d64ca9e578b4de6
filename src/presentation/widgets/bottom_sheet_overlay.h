#pragma once

#include <QVariant>
#include <QWidget>

class QFrame;

namespace tallora {

// A modal sheet over its host: a dimmed barrier that closes it when tapped and
// a panel at the bottom holding the content, which the handle drags down to
// close. It reports its result once, also when it is destroyed unfinished.
class BottomSheetOverlay : public QWidget {
  Q_OBJECT

 public:
  // A content with this property set paints up to the sheet's top, under the handle.
  static constexpr const char* kUnderHandleProperty = "talloraSheetUnderHandle";

  BottomSheetOverlay(QWidget* host, QWidget* content);
  ~BottomSheetOverlay() override;

  QWidget* sheet() const { return sheet_; }
  void finish(const QVariant& result);

 signals:
  void finished(const QVariant& result);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void layoutSheet(int dragOffset = 0);

  QWidget* host_;
  QWidget* sheet_;
  QFrame* handle_;
  bool handleOverContent_ = false;
  bool done_ = false;
  int dragStartY_ = -1;
  int dragOffset_ = 0;
};

}  // namespace tallora
