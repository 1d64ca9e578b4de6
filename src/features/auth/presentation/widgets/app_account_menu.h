#pragma once

#include "core/auth/session.h"
#include "features/auth/presentation/widgets/account_dropdown.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace tallora {

// A button that opens the account panel anchored to it. It shows what its
// caller passes and hands every choice back; switching, adding an account,
// the profile and logging out are the caller's work.
//
//   auto* menu = new AppAccountMenu({.fullName = name, .roleLabel = "OWNER", .accounts = saved,
//                                    .currentTenantId = tenant, .sidebarExpanded = true},
//                                   {.onSelectAccount = …, .onAddAccount = …, .onLogout = …, .onProfile = …});
class AppAccountMenu : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelMaxHeight = 620;
  static constexpr int kEdgeMargin = 12;
  static constexpr int kGap = 8;

  struct Inputs {
    QString fullName;
    QString roleLabel;
    QList<Session> accounts;
    std::optional<QString> currentTenantId;
    // None: in an app bar; true or false: in the expanded or collapsed sidebar.
    std::optional<bool> sidebarExpanded;
  };
  struct Callbacks {
    std::function<void(const Session&)> onSelectAccount;
    std::function<void()> onAddAccount;
    std::function<void()> onLogout;
    std::function<void()> onProfile;
  };

  AppAccountMenu(Inputs inputs, Callbacks callbacks, QWidget* parent = nullptr);
  ~AppAccountMenu() override;

  // New inputs; an open panel shows them at once.
  void setInputs(Inputs inputs);
  const Inputs& inputs() const { return inputs_; }

  bool isOpen() const { return !layer_.isNull(); }
  void toggleMenu();
  // The open panel, or null.
  AccountDropdown* panel() const { return panel_; }

  // The first two words of the trimmed name, or "Usuario".
  static QString displayNameOf(const QString& fullName);
  // The upper-cased first letter of the first word, or "U".
  static QString initialsOf(const QString& fullName);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildButton();
  void applyTheme();
  void openMenu();
  // Runs the closing fade, then removes the panel and calls `then`.
  void closeMenu(std::function<void()> then = {});
  void removeOverlayImmediately();
  void buildPanel();
  void placePanel();
  void executeAndClose(const std::function<void()>& callback);
  void setOpenLook(bool open);

  Inputs inputs_;
  Callbacks callbacks_;
  QPushButton* button_ = nullptr;
  QPointer<QWidget> layer_;
  QPointer<AccountDropdown> panel_;
  QPointer<QPropertyAnimation> fade_;
  std::vector<std::function<void()>> afterClose_;
  bool closing_ = false;
};

}  // namespace tallora
