#pragma once

#include "presentation/layout/breakpoints.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;

// A section that is not built yet: a centred card with the section's icon on an
// accent tile, its title, a muted message, what the route handed over (when
// anything) and a "Próximamente" pill. In a narrow window it comes under an
// app bar of its own with its title.
class PrivatePlaceholderPage : public QWidget {
  Q_OBJECT

 public:
  using Arguments = QList<std::pair<QString, QString>>;

  PrivatePlaceholderPage(const QString& title, const QString& message, char16_t icon, const Arguments& arguments = {},
                         QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  const Arguments& arguments() const { return arguments_; }
  // Below this window width the page brings its own app bar.
  static constexpr int kNarrowBelow = Breakpoints::kNarrowPage;
  AppMobileAppBar* appBar() const { return appBar_; }
  // Puts `widget` under the card, centred.
  void addBelowCard(QWidget* widget);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateAppBar();

  QString title_;
  Arguments arguments_;
  AppMobileAppBar* appBar_;
  QVBoxLayout* centre_;
};

}  // namespace tallora
