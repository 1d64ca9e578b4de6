#pragma once

#include "features/settings/presentation/state/settings_section.h"
#include "presentation/layout/breakpoints.h"

#include <QWidget>

class QLabel;
class QScrollArea;

namespace tallora {

class AppMobileAppBar;
class ExpandableSettingsTile;

// "/settings": this device's preferences in three groups of sections, each
// opening its card under its row. In the narrow layout the page has its own
// header, and ends with the product's name and version.
class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNarrowBelow = Breakpoints::kNarrowPage;

  explicit SettingsPage(QWidget* parent = nullptr);

  ExpandableSettingsTile* tile(SettingsSection section) const;
  AppMobileAppBar* appBar() const { return appBar_; }
  bool isNarrow() const;
  // The product and version lines, shown only in the narrow layout.
  QWidget* footer() const { return footer_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* group(const QString& title, const QList<SettingsSection>& sections, QWidget* parent);
  void placeLayout();

  QScrollArea* scroll_;
  QWidget* column_;
  QWidget* footer_;
  AppMobileAppBar* appBar_;
  QList<ExpandableSettingsTile*> tiles_;
};

}  // namespace tallora
