#pragma once

#include "features/tax/domain/entities/tax.h"
#include "features/tax/presentation/state/tax_listing.h"
#include "features/tax/presentation/state/taxes_state.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

class QBoxLayout;

namespace tallora {

class DesktopTableSearchField;
class PagingBar;
class ProgressRing;

// The taxes of one type, searched by name or code and paged by 20 in the
// view: type buttons, the table and its pager from 700 pixels of width, a
// card list with a simple pager below. Its title-bar actions are the search
// box and "Nuevo impuesto".
class TaxesContent : public QWidget {
  Q_OBJECT

 public:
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

  // The rows the search and the page let through.
  QList<Tax> visible() const { return listing_.visible(state_.taxes); }
  int safePage() const { return listing_.safePage(state_.taxes); }
  int pageIndex() const { return listing_.page; }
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
  // The pager's "1-20 de 45 impuestos" and "1 de 3" (or "1 / 3" when narrow).
  QString rangeText() const;
  QString pageText() const;
  QAbstractButton* pagerButton(const QString& tooltip) const;
  PagingBar* pagination() const { return narrow_ ? mobilePager_ : desktopPager_; }
  // The body shown: "spinner", "error", "empty", "no-results" or "table" (or "list").
  QString bodyKind() const { return bodyKind_; }
  QString messageTitle() const;
  QString messageText() const;
  QList<QWidget*> rows() const { return rows_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fitColumns();
  void build();
  void render();
  void showPage(int page);
  void registerActions();
  QWidget* messageView(char16_t icon, const QString& title, const QString& text, bool retry);
  QWidget* desktopTable(const QList<Tax>& taxes);
  QWidget* mobileList(const QList<Tax>& taxes);

  Actions actions_;
  TaxType type_ = TaxType::iva;
  TaxesState state_;
  TaxListing listing_;
  bool narrow_ = false;
  bool actionsRegistered_ = false;
  QString bodyKind_;
  QList<QWidget*> rows_;
  // The desktop table's header and rows, for their columns' widths.
  QList<QBoxLayout*> tableRows_;
  QWidget* typeBar_;
  QList<QPushButton*> typeButtons_;
  QProgressBar* refreshing_;
  QWidget* mobileDivider_;
  QScrollArea* body_;
  PagingBar* desktopPager_;
  PagingBar* mobilePager_;
  ProgressRing* pullIndicator_;
  DesktopTableSearchField* search_;
  QWidget* gap_;
  QPushButton* create_;
  QLabel* messageTitle_ = nullptr;
  QLabel* messageText_ = nullptr;
};

}  // namespace tallora
