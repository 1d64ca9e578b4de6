#pragma once

// What a screen shows cut, for the tests that go through screens at many
// widths: every kind of text a user reads (labels, buttons, check boxes, combo
// boxes, tab captions, cells, painted text), whether it lost letters, lies
// outside what is seen or scrolls sideways, and whether the data the screen
// waits for is there at all.
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/painted_elision.h"
#include "presentation/widgets/table_column_fit.h"
#include "support/labels_fit.h"
#include "support/text_contrast.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QWidgetAction>

namespace tallora::testing {

// Where a widget sits, for a person reading a failure.
inline QString placeOf(const QWidget* widget) {
  QStringList names;
  for (const QObject* up = widget; up && names.size() < 3; up = up->parent()) {
    if (!up->objectName().isEmpty()) names << up->objectName();
  }
  return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" in ") + names.join(u'<');
}

namespace detail {

inline bool isIconFont(const QFont& font) { return font.family() == MaterialIcons::fontFamily(); }

// The room `widget` is seen in: the viewport of the nearest scrolled view
// holding it (not the view's own scroll bars) (unless that view is a strip its design scrolls sideways), else
// `root`.
inline QWidget* seenIn(QWidget* widget, QWidget* root, const QStringList& sidewaysStrips, bool* inStrip) {
  *inStrip = false;
  for (QWidget* up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(up);
    if (area && sidewaysStrips.contains(area->objectName())) {
      *inStrip = true;
    } else if (area && area->viewport()->isAncestorOf(widget)) {
      return area->viewport();
    }
  }
  return root;
}

// Text the code shortened itself ("Aceite de gira…"): the label shows a
// prefix, the user never reads the rest. The paging bar's gap between page
// numbers is a "…" of its own.
inline bool shortenedByItsCode(const QWidget* widget, const QString& text) {
  if (!text.endsWith(u'…') || qobject_cast<const ElidedLabel*>(widget)) return false;
  for (const QWidget* up = widget; up; up = up->parentWidget()) {
    if (qobject_cast<const PagingBar*>(up)) return false;
  }
  return true;
}

inline int textAdvance(const QWidget* widget, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
  return widest;
}

}  // namespace detail

// The one text a screen may shorten: a record's name in the narrow top bar's
// title ("Aceite de girasol vegetal …"), as long names are shown everywhere,
// when what it shows is the name's beginning and the whole name is its
// tooltip. Never an amount.
inline bool aTitleNameShortenedWithItsWholeReachable(const ElidedLabel* label) {
  const QString shown = label->text();
  const QString whole = label->fullText();
  return label->objectName() == QLatin1String("AppBarTitle") && shown.endsWith(u'…') && !whole.contains(u'$') &&
         label->toolTip() == whole && whole.startsWith(shown.chopped(1).trimmed());
}

// Every text `root` shows cut or not at all, each named with its place and
// what it needs. Scrolled views named in `sidewaysStrips` are ones a design
// scrolls sideways.
inline QStringList textsThatDoNotFit(QWidget* root, const QStringList& sidewaysStrips = {}) {
  QStringList faults = labelsThatDoNotFit(root, sidewaysStrips, aTitleNameShortenedWithItsWholeReachable);
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    for (const QString& text : paintedElisions(widget)) {
      faults << QStringLiteral("painted '%1' cut in %2").arg(text, placeOf(widget));
    }
    bool inStrip = false;
    QWidget* frame = detail::seenIn(widget, root, sidewaysStrips, &inStrip);
    const QRect place(widget->mapTo(frame, QPoint(0, 0)), widget->size());
    const bool outside = !inStrip && (place.left() < 0 || place.right() >= frame->width());

    if (auto* label = qobject_cast<QLabel*>(widget)) {
      const QString text = label->text();
      if (text.isEmpty() || !label->pixmap().isNull()) continue;
      if (detail::shortenedByItsCode(label, text)) {
        faults << QStringLiteral("'%1' shortened by its code in %2").arg(text.left(40), placeOf(label));
      }
      // One line of text needs the font's height, whatever its width.
      if (!label->wordWrap() && !qobject_cast<ElidedLabel*>(label) && !detail::isIconFont(label->font()) &&
          label->textFormat() != Qt::RichText && !Qt::mightBeRichText(text)) {
        const int needs = label->fontMetrics().height() * int(text.count(u'\n') + 1);
        if (label->contentsRect().height() < needs) {
          faults << QStringLiteral("'%1' %2 px high, needs %3, in %4")
                        .arg(text.left(30))
                        .arg(label->contentsRect().height())
                        .arg(needs)
                        .arg(placeOf(label));
        }
      }
      continue;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      const QString text = button->text();
      if (text.isEmpty()) continue;
      if (outside) faults << QStringLiteral("button '%1' outside what is seen of %2").arg(text.left(30), placeOf(frame));
      if (detail::shortenedByItsCode(button, text)) {
        faults << QStringLiteral("button '%1' shortened by its code in %2").arg(text.left(40), placeOf(button));
      }
      // Its words (and icon, and a check box's box) within its width.
      int needs = detail::textAdvance(button, text);
      if (!button->icon().isNull()) needs += button->iconSize().width() + 4;
      if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) needs = button->sizeHint().width();
      if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                          !button->icon().isNull()) {
        needs = button->iconSize().width();
      }
      if (button->contentsRect().width() < needs) {
        faults << QStringLiteral("%1 '%2' %3 px wide, needs %4, in %5")
                      .arg(QString::fromLatin1(button->metaObject()->className()), text.left(30))
                      .arg(button->contentsRect().width())
                      .arg(needs)
                      .arg(placeOf(button));
      }
      continue;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !combo->currentText().isEmpty()) {
      if (outside) faults << QStringLiteral("combo box '%1' outside what is seen of %2").arg(combo->currentText(), placeOf(frame));
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      option.currentText = combo->currentText();
      const int room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
      const int needs = combo->fontMetrics().horizontalAdvance(combo->currentText());
      if (room < needs) {
        faults << QStringLiteral("combo box '%1' shows %2 px, needs %3, in %4")
                      .arg(combo->currentText())
                      .arg(room)
                      .arg(needs)
                      .arg(placeOf(combo));
      }
      continue;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        const QRect tab = tabs->tabRect(i);
        const int needs = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
        if (tab.left() < 0 || tab.right() >= tabs->width() || tab.width() < needs || outside) {
          faults << QStringLiteral("tab '%1' at %2 %3 px wide, needs %4, in a bar of %5 px in %6")
                        .arg(tabs->tabText(i))
                        .arg(tab.left())
                        .arg(tab.width())
                        .arg(needs)
                        .arg(tabs->width())
                        .arg(placeOf(tabs));
        }
      }
      continue;
    }
    if (auto* bar = qobject_cast<QScrollBar*>(widget); bar && bar->orientation() == Qt::Horizontal && bar->maximum() > 0) {
      QWidget* view = bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
      if (!view || !sidewaysStrips.contains(view->objectName())) {
        faults << QStringLiteral("sideways scroll bar of %1 px in %2").arg(bar->maximum()).arg(placeOf(view ? view : bar));
      }
      continue;
    }
    // An item view's cells and captions shorten their text themselves.
    if (auto* table = qobject_cast<QTableView*>(widget); table && table->model()) {
      for (int column = 0; column < table->model()->columnCount(); ++column) {
        if (table->isColumnHidden(column)) continue;
        const int needs = columnNeeds(table, column);
        if (needs <= table->columnWidth(column)) continue;
        faults << QStringLiteral("column '%1' %2 px wide, needs %3, in %4")
                      .arg(table->model()->headerData(column, Qt::Horizontal).toString())
                      .arg(table->columnWidth(column))
                      .arg(needs)
                      .arg(placeOf(table));
      }
      continue;
    }
    if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget() && area->widget()->isVisible() &&
                                                         area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                                                         !sidewaysStrips.contains(area->objectName()) &&
                                                         area->widget()->width() > area->viewport()->width()) {
      faults << QStringLiteral("content %1 px wide in %2 px of %3")
                    .arg(area->widget()->width())
                    .arg(area->viewport()->width())
                    .arg(placeOf(area));
    }
  }
  return faults;
}

namespace detail {

// Whether `widget` shows an icon: a glyph of the icon font, or a button's only picture.
inline bool showsIcon(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return isIconFont(label->font()) && !label->text().isEmpty();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return (isIconFont(button->font()) && !button->text().isEmpty()) || (button->text().isEmpty() && !button->icon().isNull());
  }
  return false;
}

// Where `widget` draws its text in `root`'s coordinates, or nothing: a
// label's contents, a field's typed text from its start.
inline QRect drawnTextIn(QWidget* widget, QWidget* root) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty() || !label->pixmap().isNull() || isIconFont(label->font())) return {};
    QRect text = label->contentsRect();
    // One line of plain text takes only its own width, where it is aligned.
    if (!label->wordWrap() && label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text())) {
      const QSize size(std::min(text.width(), textAdvance(label, label->text())),
                       std::min(text.height(), label->fontMetrics().height() * int(label->text().count(u'\n') + 1)));
      text = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, text);
    }
    return QRect(label->mapTo(root, text.topLeft()), text.size());
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->text().isEmpty()) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
    const int advance = std::min(contents.width(), edit->fontMetrics().horizontalAdvance(edit->text()));
    const QRect text = edit->alignment() & Qt::AlignRight
                           ? QRect(contents.right() - advance + 1, contents.top(), advance, contents.height())
                           : QRect(contents.left(), contents.top(), advance, contents.height());
    return QRect(edit->mapTo(root, text.topLeft()), text.size());
  }
  return {};
}

}  // namespace detail

// Each icon of `root` drawn over a text (a field's date under its calendar
// button, a title under the tile above it): what is seen of both.
inline QStringList iconsOverTexts(QWidget* root) {
  QList<QWidget*> icons;
  QList<std::pair<QWidget*, QRect>> texts;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (detail::showsIcon(widget)) {
      icons << widget;
    } else if (QRect text = detail::drawnTextIn(widget, root); !text.isEmpty()) {
      // What is seen of it: not what its scrolled view clips, nor what lies
      // under another part (a swipe's action under its tile).
      const QRect seen = widget->visibleRegion().boundingRect();
      text &= QRect(widget->mapTo(root, seen.topLeft()), seen.size());
      if (text.isEmpty()) continue;
      const QWidget* top = root->childAt(text.center());
      if (top && top != widget && !widget->isAncestorOf(top) && !top->isAncestorOf(widget) && !detail::showsIcon(top)) continue;
      texts.append({widget, text});
    }
  }
  QStringList faults;
  for (QWidget* icon : icons) {
    const QRect seen = icon->visibleRegion().boundingRect();
    if (seen.isEmpty()) continue;
    const QRect place(icon->mapTo(root, seen.topLeft()), seen.size());
    // An icon under another part (a swipe's action under its tile) is not seen over anything.
    const QWidget* top = root->childAt(place.center());
    if (top && top != icon && !icon->isAncestorOf(top) && !top->isAncestorOf(icon)) continue;
    for (const auto& [text, drawn] : texts) {
      // A glyph inside a button that holds its caption is laid out with it.
      if (text->isAncestorOf(icon) && !qobject_cast<QLineEdit*>(text)) continue;
      if (icon->isAncestorOf(text) || !place.intersects(drawn)) continue;
      const QRect over = place.intersected(drawn);
      faults << QStringLiteral("icon of %1 over '%2' (%3x%4 px) in %5")
                    .arg(placeOf(icon), detail::shownText(text).left(30))
                    .arg(over.width())
                    .arg(over.height())
                    .arg(placeOf(text));
    }
  }
  return faults;
}

// What shows that `root`'s data has not arrived: a loading or failed state,
// an error card, a busy bar still running.
inline QStringList dataNotShown(QWidget* root) {
  QStringList faults;
  for (auto* state : root->findChildren<LoadStateView*>()) {
    if (!state->isVisible() || state->state() == LoadStateView::State::empty) continue;
    faults << QStringLiteral("%1 '%2' in %3")
                  .arg(state->state() == LoadStateView::State::loading ? "still loading" : "failed", state->title())
                  .arg(placeOf(state));
  }
  for (auto* card : root->findChildren<ErrorCard*>()) {
    if (card->isVisible()) faults << QStringLiteral("error shown in %1").arg(placeOf(card));
  }
  for (auto* busy : root->findChildren<QProgressBar*>()) {
    if (busy->isVisible() && busy->maximum() == 0) faults << QStringLiteral("still busy: %1").arg(placeOf(busy));
  }
  return faults;
}

// The contrast faults of `root` drawn as it is, in words.
inline QStringList unreadableTexts(QWidget* root) {
  QStringList faults;
  for (const LowContrastText& low : lowContrastTexts(root)) {
    faults << QStringLiteral("%1 '%2' at %3:1, needs %4:1").arg(low.widget, low.text).arg(low.ratio, 0, 'f', 2).arg(low.needed);
  }
  return faults;
}

// The rows of an open list (a combo box's popup, a completer's list) that are
// cut or read below WCAG AA against their own background.
inline QStringList listRowFaults(QAbstractItemView* view, int column = 0) {
  QStringList faults;
  // The window's picture: the list's own viewport may leave its background
  // to the popup around it.
  QWidget* popup = view->window();
  const QImage image = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal scale = image.devicePixelRatio();
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    const QModelIndex index = view->model()->index(row, column, view->rootIndex());
    const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
    if (cell.height() < view->visualRect(index).height()) continue;
    const QString text = index.data().toString();
    if (text.isEmpty()) continue;
    if (view->fontMetrics().horizontalAdvance(text) > cell.width()) {
      faults << QStringLiteral("row '%1' cut at %2 px").arg(text).arg(cell.width());
    }
    const QRect inPopup(view->viewport()->mapTo(popup, cell.topLeft()), cell.size());
    const double ratio = drawnContrast(image, QRect(inPopup.topLeft() * scale, inPopup.size() * scale));
    if (ratio + 0.01 < 4.5) faults << QStringLiteral("row '%1' at %2:1, needs 4.5:1").arg(text).arg(ratio, 0, 'f', 2);
  }
  return faults;
}

// Each visible combo box of `root`, opened: its popup's rows whole and
// readable, and the popup within the screen. Closed again after.
inline QStringList comboPopupFaults(QWidget* root) {
  QStringList faults;
  for (QComboBox* combo : root->findChildren<QComboBox*>()) {
    if (!combo->isVisible() || !combo->isEnabled() || combo->count() == 0) continue;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QWidget* popup = view->window();
    QCoreApplication::processEvents();
    if (!popup->isVisible()) {
      faults << QStringLiteral("popup of %1 did not open").arg(placeOf(combo));
      continue;
    }
    for (const QString& fault : listRowFaults(view, combo->modelColumn())) faults << fault + QStringLiteral(" in the popup of ") + placeOf(combo);
    combo->hidePopup();
    QCoreApplication::processEvents();
  }
  return faults;
}

// An open menu's entries (its actions' texts, or the rows a QWidgetAction
// shows): whole and readable against the menu's own background.
inline QStringList menuFaults(QMenu* menu) {
  QStringList faults = textsThatDoNotFit(menu) + unreadableTexts(menu);
  const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal scale = image.devicePixelRatio();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || action->text().isEmpty() || menu->actionGeometry(action).isEmpty()) continue;
    if (qobject_cast<QWidgetAction*>(action)) continue;  // its widget's labels were checked above
    const QRect box = menu->actionGeometry(action);
    const double ratio = drawnContrast(image, QRect(box.topLeft() * scale, box.size() * scale));
    if (ratio + 0.01 < 4.5) faults << QStringLiteral("entry '%1' at %2:1, needs 4.5:1").arg(action->text()).arg(ratio, 0, 'f', 2);
  }
  return faults;
}

}  // namespace tallora::testing
