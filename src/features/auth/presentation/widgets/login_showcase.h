#pragma once

#include <QPixmap>
#include <QWidget>

namespace tallora {

class FittedImageLoader;

// The login page's left pane: the editorial collage under a gradient that
// darkens towards the bottom, the brand at the top left and the headline below.
class LoginShowcase : public QWidget {
  Q_OBJECT

 public:
  explicit LoginShowcase(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FittedImageLoader* collage_;  // at the pane's size, decoded again when it changes
};

}  // namespace tallora
