#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tallora {

// A round icon button of the title bar, with hover and pressed tints.
class TitleBarAction : public QAbstractButton {
  Q_OBJECT

 public:
  TitleBarAction(char16_t icon, const QString& tooltip, QWidget* parent = nullptr);

  void setIcon(char16_t icon);
  char16_t icon() const { return icon_; }
  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  char16_t icon_;
  bool hovered_ = false;
};

}  // namespace tallora
