#pragma once

#include "core/auth/session.h"
#include "core/auth/session_accounts_watch.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;
class ProviderContainer;

// One row of the menu: an icon tile, the label with an optional muted line
// under it, and a forward chevron unless told otherwise. The whole row takes
// the tap.
class MenuTile : public QAbstractButton {
  Q_OBJECT

 public:
  struct Look {
    char16_t icon = 0;
    QColor color;
    bool destructive = false;  // label and icon in red
    bool chevron = true;
  };
  MenuTile(const QString& label, const QString& subtitle, Look look, QWidget* parent = nullptr);

  void setChevron(char16_t glyph);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QLabel* chevron_ = nullptr;
  bool hovered_ = false;
};

// A menu row that opens, below itself, a two-column grid of entries.
class ExpandableMenuTile : public QWidget {
  Q_OBJECT

 public:
  struct Entry {
    QString label;
    char16_t icon = 0;
    std::function<void()> onTap;
  };
  ExpandableMenuTile(const QString& label, const QString& subtitle, char16_t icon, const QColor& color,
                     const QList<Entry>& entries, QWidget* parent = nullptr);

  bool isExpanded() const { return expanded_; }
  MenuTile* header() const { return header_; }
  QWidget* grid() const { return grid_; }

 private:
  void toggle();

  MenuTile* header_;
  QWidget* grid_;
  bool expanded_ = false;
};

// The "Menú" tab of the narrow layout: the profile card that opens the
// account sheet, and every section of the sidebar that the tabs do not hold,
// by role: administration for owners, the company with taxes for everybody
// but cashiers, customers, inventory and billing, the preferences, and
// logout. It keeps nothing but what it watches: the session and the saved
// accounts.
class MenuPage : public QWidget {
  Q_OBJECT

 public:
  explicit MenuPage(QWidget* parent = nullptr);
  ~MenuPage() override;

  // The accounts the sheet lists: the saved ones in their order, one per
  // tenant (a later record replaces an earlier one in its place), with the
  // active session in its tenant's place or, when not saved, last.
  static QList<Session> accountList(const QList<Session>& saved, const std::optional<Session>& current);

  AppMobileAppBar* appBar() const { return appBar_; }
  QAbstractButton* profileCard() const { return profileCard_; }

  // Opens the account sheet; ends when it has closed.
  QCoro::Task<> openAccountSheet();
  // Pushes the entry's page, or says that it is not there yet.
  void navigateToItem(const QString& itemId);
  void showComingSoon(const QString& label);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attach();
  void rebuild();
  QWidget* section(const QString& title, const QList<QWidget*>& entries);
  void push(const QString& location);
  void chooseAccount(const Session& chosen);
  QCoro::Task<> addAccount();
  void logout();

  SessionAccountsWatch accounts_;
  std::optional<std::pair<QString, QString>> builtFor_;  // role and name the content shows

  AppMobileAppBar* appBar_;
  QScrollArea* scroll_;
  QWidget* content_ = nullptr;
  QAbstractButton* profileCard_ = nullptr;
};

}  // namespace tallora
