#pragma once

#include <QAbstractButton>

#include <functional>

namespace tallora {

// One caption button: a glyph on a bar-height button. While hovered it shows a
// faint overlay, or red with a white glyph when it closes the window.
class CaptionWindowButton : public QAbstractButton {
  Q_OBJECT

 public:
  CaptionWindowButton(char16_t icon, const QString& tooltip, std::function<void()> action, bool closeStyle,
                      QWidget* parent = nullptr);

  void setIcon(char16_t icon);
  char16_t icon() const { return icon_; }
  bool isHovered() const { return hovered_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  char16_t icon_;
  bool closeStyle_;
  bool hovered_ = false;
};

}  // namespace tallora
