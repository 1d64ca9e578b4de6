#pragma once

#include <QWidget>

namespace tallora {

// The content with the title bar pinned across its top edge. The content fills
// the whole area below `topInset`: list pages start right under the bar, other
// pages run under it and keep clear of it themselves.
class DesktopContentFrame : public QWidget {
  Q_OBJECT

 public:
  DesktopContentFrame(QWidget* content, QWidget* titleBar, int topInset, QWidget* parent = nullptr);

  void setTopInset(int topInset);
  int topInset() const { return topInset_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  QWidget* content_;
  QWidget* titleBar_;
  int topInset_;
};

}  // namespace tallora
