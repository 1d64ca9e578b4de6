#pragma once

#include "features/settings/presentation/state/settings_section.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace tallora {

// One section row: its coloured icon, title and subtitle, and a chevron. A tap
// opens the section's content under the row, built afresh each time, and
// another removes it.
class ExpandableSettingsTile : public QWidget {
  Q_OBJECT

 public:
  explicit ExpandableSettingsTile(SettingsSection section, QWidget* parent = nullptr);

  SettingsSection section() const { return section_; }
  bool isExpanded() const { return content_ != nullptr; }
  QAbstractButton* header() const { return header_; }
  // The open section's content, or null.
  QWidget* content() const { return content_; }
  void toggle();

 private:
  QWidget* buildContent();

  SettingsSection section_;
  QAbstractButton* header_;
  QLabel* chevron_;
  QWidget* box_;
  QWidget* content_ = nullptr;
};

}  // namespace tallora
