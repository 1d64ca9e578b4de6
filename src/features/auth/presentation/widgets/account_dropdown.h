#pragma once

#include "core/auth/session.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tallora {

// What the account panel hands back; every member may be empty.
struct AccountDropdownActions {
  std::function<void(const Session&)> selectAccount;
  std::function<void()> profile;
  std::function<void()> addAccount;
  std::function<void()> logout;
  std::function<void()> privacy;
  std::function<void()> terms;
};

// The panel of the account menu and sheet: who is signed in with the way to the
// profile, the saved company accounts (collapsed until asked for), adding an
// account, logging out and the legal links. It decides nothing itself.
class AccountDropdown : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 340;
  static constexpr int kVisibleRows = 3;

  AccountDropdown(const QString& displayName, const QString& initials, const QList<Session>& accounts,
                  const std::optional<QString>& currentTenantId, AccountDropdownActions actions,
                  QWidget* parent = nullptr);

  // The height that shows everything without scrolling.
  int preferredHeight() const;
  QSize sizeHint() const override { return {AccountDropdown::kWidth, preferredHeight()}; }
  bool accountsExpanded() const { return expanded_; }
  void setAccountsExpanded(bool expanded);

  // "3 cuentas", "1 cuenta".
  static QString countText(qsizetype count);
  // A saved account's row: the company's name and RUC when the session carries
  // them; otherwise the user's name and the tenant id, which some servers make
  // the RUC.
  static QString rowTitle(const Session& account);
  static QString rowSubtitle(const Session& account);

 signals:
  // The saved accounts were shown or hidden: the panel wants another height.
  void preferredHeightChanged();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void build(const QString& displayName, const QString& initials, const QList<Session>& accounts,
             const std::optional<QString>& currentTenantId);
  QWidget* buildProfileRow(const QString& displayName, const QString& initials);
  QWidget* buildAccountsSection(const QList<Session>& accounts, const std::optional<QString>& currentTenantId);
  QPushButton* buildAccountRow(const Session& account, bool current);
  QWidget* buildActionBar();
  QWidget* buildFooter();
  void applyTheme();

  AccountDropdownActions actions_;
  QWidget* content_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QScrollArea* accountList_ = nullptr;
  QLabel* arrow_ = nullptr;
  bool expanded_ = false;
};

}  // namespace tallora
