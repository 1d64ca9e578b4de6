#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QMenu;

namespace tallora {

class TitleBarAction;

// The row of a page's actions in a title bar. Given less width than they ask
// for, it folds them into a "Más acciones" menu behind a "⋮" button, so the
// page's title keeps its words: first what only spaces them, then the buttons
// from the left (a page puts its main action last). A field (the page's
// search) never folds. An action the row no longer shows goes back, hidden,
// to the widget it came from.
class FoldingActionsRow : public QWidget {
  Q_OBJECT

 public:
  explicit FoldingActionsRow(int spacing, QWidget* parent = nullptr);

  // Shows these action widgets in order, none folded until the row is laid out.
  void setActions(const QList<QWidget*>& actions);
  QList<QWidget*> actions() const;
  QList<QWidget*> foldedActions() const;
  TitleBarAction* overflowButton() const { return overflow_; }
  // Takes what `bar` (the bar's row this row sits in) leaves once the title
  // has `titleNeeds` and the other visible widgets their wishes; `flexible`
  // are the bar's widgets that take what is left (the title's place).
  void fitBeside(const QHBoxLayout* bar, const QList<const QWidget*>& flexible, int titleNeeds);
  // The most the title can have in `bar` once this row folds all it can.
  int titleRoom(const QHBoxLayout* bar, const QList<const QWidget*>& flexible) const;
  // The menu of the folded actions, filled as it opens.
  QMenu* overflowMenu() const { return menu_; }

  // Every action whole, and the least the row folds into.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Shown {
    QPointer<QWidget> action;
    QPointer<QWidget> home;
    bool folded = false;
  };
  // The actions the page itself has not hidden.
  QList<const Shown*> offered() const;
  // What `bar`'s widgets other than this row and `flexible` take, with the spacing and margins.
  int widthBeside(const QHBoxLayout* bar, const QList<const QWidget*>& flexible) const;
  void fold();
  void fillMenu();

  QHBoxLayout* row_;
  TitleBarAction* overflow_;
  QMenu* menu_;
  QList<Shown> shown_;
  QSize lastHint_;
};

}  // namespace tallora
