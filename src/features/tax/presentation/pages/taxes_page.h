#pragma once

#include "features/tax/domain/entities/tax.h"
#include "features/tax/presentation/notifiers/taxes_notifier.h"
#include "presentation/shell/detail_stand_in_page.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tallora {

class AppMobileAppBar;
class DesktopTableSearchField;
class ProgressRing;

// The taxes of one type, searched by name or code and paged by 20 in the
// view: type buttons, the table and its pager from 700 pixels of width, a
// card list with a simple pager below. Its title-bar actions are the search
// box and "Nuevo impuesto".
class TaxesContent : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageSize = 20;

  struct Actions {
    std::function<void(TaxType)> selectType;
    std::function<void()> refresh;
    std::function<void()> retry;
    std::function<void()> create;
    std::function<void(const Tax&)> edit;
  };

  explicit TaxesContent(Actions actions, QWidget* parent = nullptr);
  ~TaxesContent() override;

  void present(TaxType type, const TaxesState& state);

  // The derived values of the current query and page.
  QList<Tax> filtered() const;
  int totalPages() const;
  int safePage() const;
  QList<Tax> visible() const;
  int pageIndex() const { return page_; }
  QString query() const { return query_; }
  bool isNarrowLayout() const { return narrow_; }

  void handleSearch(const QString& text);
  void clearSearch();
  void handleTypeChanged(TaxType type);
  void firstPage();
  void previousPage();
  void nextPage();
  void lastPage();

  DesktopTableSearchField* searchField() const { return search_; }
  QPushButton* createButton() const { return create_; }
  QPushButton* typeButton(TaxType type) const;
  // The pager's "1-20 de 45 impuestos" and "1 de 3".
  QString rangeText() const;
  QString pageText() const;
  QToolButton* pagerButton(const QString& tooltip) const;
  // The body shown: "spinner", "error", "empty", "no-results" or "table" (or "list").
  QString bodyKind() const { return bodyKind_; }
  QString messageTitle() const;
  QString messageText() const;
  QList<QWidget*> rows() const { return rows_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void render();
  void registerActions();
  QWidget* messageView(char16_t icon, const QString& title, const QString& text, bool retry);
  QWidget* desktopTable(const QList<Tax>& taxes);
  QWidget* mobileList(const QList<Tax>& taxes);

  Actions actions_;
  TaxType type_ = TaxType::iva;
  TaxesState state_;
  QString query_;
  int page_ = 0;
  bool narrow_ = false;
  bool actionsRegistered_ = false;
  QString bodyKind_;
  QList<QWidget*> rows_;
  QWidget* typeBar_;
  QList<QPushButton*> typeButtons_;
  QProgressBar* refreshing_;
  QWidget* mobileDivider_;
  QScrollArea* body_;
  QWidget* desktopPager_;
  QLabel* range_;
  QLabel* pageLabel_;
  QList<QToolButton*> pagerButtons_;
  QWidget* mobilePager_;
  QPushButton* mobilePrevious_;
  QPushButton* mobileNext_;
  QLabel* mobilePageLabel_;
  ProgressRing* pullIndicator_;
  DesktopTableSearchField* search_;
  QWidget* gap_;
  QPushButton* create_;
  QLabel* messageTitle_ = nullptr;
  QLabel* messageText_ = nullptr;
};

// The screen of "/taxes": the taxes of the type chosen (IVA first) and the
// tax form to create or edit them.
class TaxesPage : public QWidget {
  Q_OBJECT

 public:
  explicit TaxesPage(QWidget* parent = nullptr);

  TaxType selectedType() const { return type_; }
  TaxesContent* content() const { return content_; }
  AppMobileAppBar* appBar() const { return appBar_; }
  bool isNarrow() const;

  void selectType(TaxType type);
  void createTax();
  void editTax(const Tax& tax);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> runForm(QPointer<TaxesPage> self, TaxType type, std::optional<Tax> tax);
  std::shared_ptr<TaxesNotifier> notifier(TaxType type) const;
  void watch();
  void render();

  TaxType type_ = TaxType::iva;
  std::shared_ptr<TaxesNotifier> watched_;
  AppMobileAppBar* appBar_;
  TaxesContent* content_;
  bool started_ = false;
};

// The placeholder of "/taxes/:taxId".
class TaxDetailPage : public DetailStandInPage {
  Q_OBJECT

 public:
  explicit TaxDetailPage(const QString& taxId, QWidget* parent = nullptr);
};

}  // namespace tallora
