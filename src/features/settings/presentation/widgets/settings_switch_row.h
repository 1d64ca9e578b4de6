#pragma once

#include <QWidget>

class QLabel;

namespace tallora {

class SettingsSwitch;

// A row with a title, a muted line under it and a switch at the end. A note,
// when set, explains why the row is not available.
class SettingsSwitchRow : public QWidget {
  Q_OBJECT

 public:
  SettingsSwitchRow(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  SettingsSwitch* toggle() const { return switch_; }
  QString title() const;
  void setNote(const QString& note);

 private:
  QLabel* title_;
  QLabel* subtitle_;
  SettingsSwitch* switch_;
};

}  // namespace tallora
