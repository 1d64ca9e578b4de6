/*
 * Draws a page of documents as a read-only table in which a click on a row reports its document.
 * present() keeps a copy of the documents and fills the rows; the same copy answers clicks and
 * refills the table when the palette changes. Column widths are not left to Qt: sizeColumns()
 * recomputes them after each filling and each resize, asking widgetColumnNeeds() for the columns
 * drawn by cell widgets.
 */
#include "features/documents/presentation/views/document_list_desktop_table.h"

#include "features/documents/application/document_detail_format.h"
#include "features/documents/domain/document_envelope.h"
#include "features/documents/presentation/widgets/document_status_pill.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/table_column_fit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace tallora {
namespace {

// The order is the columns' position on screen. The header labels, the column count of 7 and the
// shares in sizeColumns() follow it by position, so a new column must be added in all of them.
enum Column { kNumber, kEmission, kParty, kIdentification, kStatus, kTotal, kChevron };

// Returned without a parent; setCellWidget() makes the table its owner. The label takes the row's
// stretch, so the icon keeps its fixed 32 px square.
QWidget* numberCell(const ElectronicDocument& document) {
  auto* cell = new QWidget;
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(8, 0, 4, 0);
  row->setSpacing(8);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::description));
  icon->setFont(MaterialIcons::font(18));
  icon->setFixedSize(32, 32);
  icon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: @accentText; background: @accentSoft; border-radius: 8px;"));
  auto* number = new QLabel(document.number());
  QFont bold = number->font();
  bold.setBold(true);
  number->setFont(bold);
  row->addWidget(icon);
  row->addWidget(number, 1);
  return cell;
}

QWidget* pillCell(const ElectronicDocument& document) {
  auto* cell = new QWidget;
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(8, 0, 8, 0);
  row->addWidget(new DocumentStatusPill(document.status), 0, Qt::AlignLeft | Qt::AlignVCenter);
  // The stretch takes the spare width, so the pill keeps its natural size at the left of the cell.
  row->addStretch(1);
  return cell;
}

}  // namespace

DocumentListDesktopTable::DocumentListDesktopTable(QWidget* parent) : QTableWidget(parent) {
  setObjectName(QStringLiteral("DocumentListDesktopTable"));
  setColumnCount(7);
  setHorizontalHeaderLabels({QStringLiteral("COMPROBANTE"), QStringLiteral("EMISIÓN"),
                             QStringLiteral("CLIENTE / PROVEEDOR"), QStringLiteral("IDENTIFICACIÓN"),
                             QStringLiteral("ESTADO"), QStringLiteral("TOTAL"), QString()});
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeaderItem(kTotal)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTextStyle(horizontalHeader(), TextStyle::overline);
  horizontalHeader()->setFixedHeight(40);
  // Fixed sections cannot be dragged by the user, so the widths change only through code.
  for (int c = kNumber; c <= kChevron; ++c) horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(56);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setShowGrid(false);
  setWordWrap(false);
  // Sized by sizeColumns: the columns that stay fit the width.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::PointingHandCursor);
  AppTheme::setThemedStyleSheet(
      this, QStringLiteral("QTableWidget { background: @surfaceLowest; color: @onSurface; border: 1px solid @cardBorder;"
                           " border-radius: 14px; }"
                           "QTableWidget::item { border-bottom: 1px solid @divider; padding: 0 8px; }"
                           "QHeaderView::section { background: @surfaceLow; color: @onSurfaceVariant; border: none;"
                           " border-bottom: 1px solid @divider; padding-left: 12px; padding-right: 12px; }"));
  connect(this, &QTableWidget::cellClicked, this, [this](int row, int) {
    // Row numbers serve directly as indexes into documents_, which holds as long as the table is
    // not sorted or filtered on its own.
    if (row >= 0 && row < documents_.size()) emit opened(documents_[row]);
  });
}

// May be called repeatedly: the table deletes the items and cell widgets it replaces, and
// setRowCount() drops surplus rows. The argument may be documents_ itself, as in changeEvent(),
// where the assignment changes nothing.
void DocumentListDesktopTable::present(const QList<ElectronicDocument>& documents) {
  documents_ = documents;
  const AppThemeData& theme = AppTheme::themeOf(this);
  setRowCount(static_cast<int>(documents.size()));
  for (int row = 0; row < documents.size(); ++row) {
    const ElectronicDocument& document = documents[row];
    setItem(row, kNumber, new QTableWidgetItem);
    setCellWidget(row, kNumber, numberCell(document));
    setItem(row, kEmission, new QTableWidgetItem(formatDocumentDate(document.emissionDate)));
    const QString party = document.partyName;
    // A document without a party name is shown as "Consumidor final" instead of an empty cell.
    setItem(row, kParty, new QTableWidgetItem(party.isEmpty() ? QStringLiteral("Consumidor final") : party));
    auto* identification = new QTableWidgetItem(document.partyIdentification);
    // The colour is resolved from the current theme and stored in the item, so it does not follow
    // a later theme change by itself.
    identification->setForeground(roleColor(ColorRole::onSurfaceVariant, theme));
    setItem(row, kIdentification, identification);
    setItem(row, kStatus, new QTableWidgetItem);
    setCellWidget(row, kStatus, pillCell(document));
    auto* total = new QTableWidgetItem(documentMoney(document.totalValue));
    total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    setItem(row, kTotal, total);
    auto* chevron = new QTableWidgetItem(
        MaterialIcons::icon(MaterialIcons::chevronRight, ColorRole::onSurfaceVariant), QString());
    setItem(row, kChevron, chevron);
  }
  // Comes last because the widths depend on the contents just placed.
  sizeColumns();
}

void DocumentListDesktopTable::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  // Item colours and the chevrons are drawn in the theme's colours.
  if (event->type() == QEvent::PaletteChange && !documents_.isEmpty()) present(documents_);
}

void DocumentListDesktopTable::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  sizeColumns();
}

// Every column whole; the spare width goes mostly to the number and the
// party. Beside the side menu of a small window the identification goes
// first, then the emission date: the total always stays.
void DocumentListDesktopTable::sizeColumns() {
  // The shares go by position in Column: 3 each for the number and the party, 1 each for the
  // emission date, identification, status and total, and none for the chevron.
  fitTableColumns(this, {.shares = {3, 1, 3, 1, 1, 1, 0},
                         .dropOrder = {kIdentification, kEmission},
                         .needs = [this](int column) { return widgetColumnNeeds(column); }});
}

// The number and the status are cell widgets, which the contents' width leaves
// out; a cell widget is placed inside the item's padding. Measured as styled: a
// cell not yet shown has not taken the style sheet's fonts.
int DocumentListDesktopTable::widgetColumnNeeds(int column) const {
  // Minus one marks the columns made of plain items, for which there is no cell widget to measure.
  if (column != kNumber && column != kStatus) return -1;
  // Starts from the header's own width, so the title fits even when the table has no rows.
  int needs = horizontalHeader()->sectionSizeHint(column);
  for (int row = 0; row < rowCount(); ++row) {
    QWidget* cell = cellWidget(row, column);
    if (!cell) continue;
    cell->ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The 1000 px width is only a probe: the style returns the text area inside it, and the
    // difference is the horizontal padding. If the text area is 984 wide, the padding is 16, and a
    // cell widget that wants 150 needs a column of 166.
    option.rect = QRect(0, 0, 1000, rowHeight(row));
    const int padding = option.rect.width() - style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this).width();
    needs = std::max(needs, cell->sizeHint().width() + padding);
  }
  return needs;
}

}  // namespace tallora
