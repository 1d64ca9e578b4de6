#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace tallora {

class FittedImageLoader;

// The login page's left pane: the editorial collage under a gradient that
// darkens towards the bottom, the brand at the top left and the headline below.
class LoginShowcase : public QWidget {
  Q_OBJECT

 public:
  explicit LoginShowcase(QWidget* parent = nullptr);

  // A band over the form on a narrow window: tighter margins and smaller
  // words, the same picture, brand and headline.
  void setCompact(bool compact);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FittedImageLoader* collage_;  // at the pane's size, decoded again when it changes
  QLabel* headline_;
  QLabel* line_;
  bool compact_ = false;
};

}  // namespace tallora
