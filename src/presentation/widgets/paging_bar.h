#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QKeyEvent;
class QLabel;

namespace tallora {

class ProgressRing;

// The pager at the foot of every paged list. It holds no list state: the page
// hands it where the list stands with `present` and turns pages when it asks
// for one with `pageRequested`. Buttons, and the keys given to `handleKey`,
// ask only for pages that exist and never while the list is loading.
//
//   auto* pager = new PagingBar(PagingBar::Style::desktop, this);
//   connect(pager, &PagingBar::pageRequested, this, [this](int page) { ... });
//   pager->present({.page = s.page, .totalPages = s.totalPages, .hasPrevious = …,
//                   .hasNext = …, .loading = s.isChangingPage},
//                  QStringLiteral("26-50 de 73"));
class PagingBar : public QWidget {
  Q_OBJECT

 public:
  enum class Style {
    // Wide lists: the summary at the start; "Primera página", "Página
    // anterior", the page "2 de 3", "Página siguiente" and "Última página".
    desktop,
    // Wide lists: the summary and "Página 2 de 3" at the start; the previous
    // button, a windowed row of page numbers, the next button. Hidden
    // without pages.
    numbered,
    // Narrow lists: "Anterior", the page "2 / 3" over "Página", "Siguiente".
    narrow,
  };

  // Where the list stands; `page` counts from 0.
  struct Position {
    int page = 0;
    int totalPages = 0;
    bool hasPrevious = false;
    bool hasNext = false;
    bool loading = false;
  };

  explicit PagingBar(Style style, QWidget* parent = nullptr);

  // The desktop page indicator from the next `present` on: "%1 de %2"
  // unless set ("Página %1 de %2").
  void setPageFormat(const QString& format);
  void present(const Position& at, const QString& summary = {});

  // Asks for the page a paging key means (the rule of PagingKeys); true when
  // the event is a paging key, even when it turns no page. `enabled` false
  // takes the key and turns nothing; `withPageKeys` false leaves Page Up,
  // Page Down, Home and End to the list.
  bool handleKey(const QKeyEvent* event, bool enabled = true, bool withPageKeys = true);

  // The page items of the numbered style for `totalPages` pages with
  // `currentPage` shown: every page up to 7, else the first, the last and
  // those around the current one; none stands for an ellipsis.
  static QList<std::optional<int>> pageItems(int totalPages, int currentPage);

  const Position& position() const { return at_; }
  // As read: "26-50 de 73"; the numbered style adds "  ·  Página 2 de 3".
  QString summaryText() const;
  // "2 de 3" or "2 / 3"; empty while the narrow style shows its spinner.
  QString pageText() const;
  bool isShowingProgress() const;
  // Null where the style has no such button.
  QAbstractButton* firstButton() const { return first_; }
  QAbstractButton* previousButton() const { return previous_; }
  QAbstractButton* nextButton() const { return next_; }
  QAbstractButton* lastButton() const { return last_; }
  // The numbered style's page buttons and ellipses, in order.
  QList<QWidget*> itemWidgets() const { return items_; }

 signals:
  void pageRequested(int page);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildDesktop();
  void buildNumbered();
  void buildNarrow();
  void rebuildItems();
  void paintIcons();
  void request(std::optional<int> page);

  Style style_;
  Position at_;
  QString pageFormat_ = QStringLiteral("%1 de %2");
  QLabel* summaryLabel_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* caption_ = nullptr;
  ProgressRing* ring_ = nullptr;
  QAbstractButton* first_ = nullptr;
  QAbstractButton* previous_ = nullptr;
  QAbstractButton* next_ = nullptr;
  QAbstractButton* last_ = nullptr;
  QHBoxLayout* itemsRow_ = nullptr;
  QList<QWidget*> items_;
};

}  // namespace tallora
