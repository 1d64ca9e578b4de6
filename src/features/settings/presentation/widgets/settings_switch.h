#pragma once

#include <QAbstractButton>

namespace tallora {

// An on/off switch: a rounded track with a round thumb, the accent colour
// while on; disabled, it is drawn faded so it never reads as a live "off".
class SettingsSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit SettingsSwitch(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {44, 26}; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tallora
