#pragma once

#include "core/time/clock.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QLabel;
class QHBoxLayout;

namespace tallora {

class ElidedLabel;
class FoldingActionsRow;
class TitleBarAction;

// What a page that searches hands to its app bar.
struct AppMobileAppBarSearch {
  std::optional<QString> query;
  std::optional<QString> hintText;  // "Buscar" when none
  bool enabled = true;
  std::chrono::milliseconds debounce{450};
  std::function<void(std::optional<QString>)> onSearch;  // the trimmed query, none when empty
  std::function<void()> onClear;
};

// The header of the narrow layout's pages, 56 px high: back button, title and
// subtitle, the search button, the page's actions and the caption buttons. In
// search mode the title gives way to a field that reports the query after a
// quiet time; leaving the field (or pressing back) ends search mode and keeps
// the text.
class AppMobileAppBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 56;

  struct Settings {
    QString title;
    std::optional<QString> subtitle;
    QList<QWidget*> actions;
    std::optional<AppMobileAppBarSearch> search;
    bool showBackButton = true;
    // The page's content runs under the bar. Without a blur behind it the
    // bar still paints a plain fill: text under it never shows through.
    bool translucent = true;
    std::optional<bool> showBottomBorder;
    // Whether there is a page to go back to, and how to go back.
    std::function<bool()> canPop;
    std::function<void()> pop;
  };

  explicit AppMobileAppBar(Settings settings, Clock& clock = systemClock(), QWidget* parent = nullptr);
  ~AppMobileAppBar() override;

  // A page's new settings; the field follows a new query unless the user is typing in it.
  void setSettings(Settings settings);
  void setLocationPath(const QString& path);

  const QString& title() const { return settings_.title; }
  // The actions the bar shows, in order.
  QList<QWidget*> actions() const;
  bool isSearchMode() const { return searchMode_; }
  // The bar's parts, built on the first call if the bar was never shown.
  QLineEdit* searchField();
  TitleBarAction* searchButton();
  TitleBarAction* backButton();
  TitleBarAction* closeSearchButton();
  TitleBarAction* clearButton();
  bool showsBottomBorder() const;

  static QString normalizePath(const QString& path);

  // A page that shows its own app bar while the window is narrower than
  // `belowWidth` says so once; the narrow shell then puts no bar of its own
  // over it.
  static void declarePageBar(QWidget* page, int belowWidth);
  static bool showsOwnBar(const QWidget* page, int windowWidth);

  void openSearch();

  // Whether the bar ends with the window's caption buttons: only a bar at the
  // window's top edge does (a page's own header below the desktop title bar
  // leaves them to it).
  void setWindowButtonsShown(bool shown);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ensureContent();
  void applyWindowButtons();
  void hidePendingActions();
  void build();
  void submitSearch();
  void onSearchChanged();
  void clearSearchText();
  void clearAndCloseSearch();
  void closeSearchMode();
  void fitTitle();
  // The back button, while the page's navigator can go back.
  void showBackWhenItLeads();

  Settings settings_;
  Clock& clock_;
  QString locationPath_;
  bool searchMode_ = false;
  std::unique_ptr<TimerHandle> debounce_;
  QHBoxLayout* row_ = nullptr;
  TitleBarAction* backButton_ = nullptr;
  QWidget* titles_ = nullptr;
  ElidedLabel* title_ = nullptr;
  ElidedLabel* subtitle_ = nullptr;
  QWidget* fieldBox_ = nullptr;
  QLineEdit* field_ = nullptr;
  TitleBarAction* clearButton_ = nullptr;
  TitleBarAction* searchButton_ = nullptr;
  FoldingActionsRow* actions_ = nullptr;
  TitleBarAction* closeButton_ = nullptr;
  QWidget* windowButtons_ = nullptr;
  bool windowButtonsShown_ = true;
};

}  // namespace tallora
