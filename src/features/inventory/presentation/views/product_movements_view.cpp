/*
 * Draws the movement history of one product. render() chooses between loading, error, history and
 * empty faces, and buildHistory() makes one MovementTile per loaded movement. Each tile owns a
 * MovementDropdown with the details and reveals it by animating its maximum height. Tiles are made
 * anew on each render, so the view keeps the open or closed flag per list position in `expanded_`;
 * tiles report changes through expandedChanged. The text helpers of the view also serve the tile
 * and the dropdown, and the tile passes its colour on to the dropdown.
 */
#include "features/inventory/presentation/views/product_movements_view.h"

#include "core/money/money_text.h"
#include "features/inventory/presentation/widgets/inventory_section_faces.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/divider_line.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tallora {
namespace {

constexpr ColorRole kMovementBlue = ColorRole::accentText;

// Adjustments amber, the other outgoing kinds green, the other incoming blue.
ColorRole movementColor(InventoryMovementType type) {
  // The group of the type decides, so a new type that falls into one of these groups needs no
  // change here. The return after the switch covers only a value outside the three.
  switch (InventoryMovementTypes::groupOf(type)) {
    case InventoryMovementTypes::Group::adjustment: return ColorRole::warning;
    case InventoryMovementTypes::Group::outgoing: return ColorRole::authorized;
    case InventoryMovementTypes::Group::incoming: return ColorRole::accentText;
  }
  return ColorRole::accentText;
}

// Icons are characters of the icon font, which is why size is set through the font and colour as a
// text colour.
QLabel* plainGlyph(char16_t icon, int size, ColorRole color, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(icon), parent);
  label->setFont(MaterialIcons::font(size));
  setTextColor(label, color);
  return label;
}

// An icon in `color` on a square of its soft tint.
QLabel* tintedGlyph(char16_t icon, int size, ColorRole color, int box, int radius, QWidget* parent) {
  QLabel* label = plainGlyph(icon, size, color, parent);
  label->setFixedSize(box, box);
  label->setAlignment(Qt::AlignCenter);
  // Colour names go into %1 and %2 in one call, then the radius into %3. Callers choose the radius
  // to suit the box: 16 for 68, 12 for 40 and 6 for 24.
  AppTheme::setThemedStyleSheet(label, QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                           .arg(roleName(color), roleName(softRoleOf(color)))
                                           .arg(radius));
  return label;
}

// A rounded chip of `label`'s colour on that colour's soft tint.
void makePill(QLabel* label, ColorRole color, int radius) {
  // Each further arg() fills the lowest placeholder still open, so the order of the calls matters:
  // radius into %3, side padding into %4. The padding is one more than the radius, which keeps the
  // text clear of the rounded ends: radius 10 gives 11 px, radius 11 gives 12.
  AppTheme::setThemedStyleSheet(label,
                                QStringLiteral("color: %1; background: %2; border-radius: %3px; padding: 3px %4px;")
                                    .arg(roleName(color), roleName(softRoleOf(color)))
                                    .arg(radius)
                                    .arg(radius + 1));
}

// A centred message of icon, title, text; optionally a button.
QWidget* centredMessage(char16_t icon, ColorRole color, const QString& title, const QString& message,
                        const QString& objectName) {
  // Has no parent yet; render() hands it on to InventorySectionFaces::show.
  auto* holder = new QWidget;
  holder->setObjectName(objectName);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(24, 32, 24, 32);
  column->addStretch(1);
  auto* box = new QWidget(holder);
  box->setMaximumWidth(420);
  auto* inner = new QVBoxLayout(box);
  inner->setSpacing(10);
  QLabel* badge = tintedGlyph(icon, 32, color, 68, 16, box);
  inner->addWidget(badge, 0, Qt::AlignHCenter);
  QLabel* heading = textLabel(title, {.style = TextStyle::subtitle}, box);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  inner->addWidget(heading);
  QLabel* body = textLabel(message, {.color = ColorRole::onSurfaceVariant}, box);
  body->setAlignment(Qt::AlignCenter);
  body->setWordWrap(true);
  inner->addWidget(body);
  column->addWidget(box, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return holder;
}

// `emphasis` sets the larger, heavier look; the dropdown uses it for the stock after the movement
// so that it stands out from the one before.
QWidget* stockNumber(const QString& label, double value, bool emphasis, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(textLabel(
      label, {.style = TextStyle::overline, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, box));
  column->addWidget(textLabel(QuantityText::format(value),
                              emphasis ? TextLook{.style = TextStyle::title, .weight = TextWeight::heavy}
                                       : TextLook{.style = TextStyle::emphasis},
                              box));
  return box;
}

QWidget* blockHeading(char16_t icon, const QString& title, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  QLabel* badge = tintedGlyph(icon, 14, kMovementBlue, 24, 6, row);
  layout->addWidget(badge);
  layout->addWidget(textLabel(title, {.style = TextStyle::note, .weight = TextWeight::bold}, row));
  layout->addStretch(1);
  return row;
}

QWidget* compactRow(const QString& label, const QString& value, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 0, 2);
  QLabel* caption = textLabel(
      label, {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, row);
  // A fixed caption width makes the values of rows stacked on each other start their column at the
  // same place.
  caption->setFixedWidth(78);
  layout->addWidget(caption);
  QLabel* shown = textLabel(value, {.style = TextStyle::note, .weight = TextWeight::semibold}, row);
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Shortened with the font the label ended up with, so this has to come after the style is
  // applied. The text is limited to 220 px whatever the row's width; the tooltip carries `value`
  // as it was passed in.
  shown->setText(shown->fontMetrics().elidedText(value, Qt::ElideRight, 220));
  shown->setToolTip(value);
  layout->addWidget(shown, 1);
  return row;
}

}  // namespace

// ---- formatting ----

QString ProductMovementsView::_formatDate(const QDateTime& value) {
  // Uses the date and time just as `value` holds them, with no time zone conversion here. Day,
  // month, hour and minute are padded to two digits: day 5 of month 3 at 9:07 starts with 05/03
  // and ends with 09:07.
  const QDate date = value.date();
  const QTime time = value.time();
  return QStringLiteral("%1/%2/%3 · %4:%5")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year())
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// Turns a reference type into its Spanish label. A missing or blank type has its own text, so
// callers need not test for one first.
QString ProductMovementsView::_referenceLabel(const std::optional<QString>& referenceType) {
  if (!referenceType || referenceType->trimmed().isEmpty()) return QStringLiteral("Sin referencia");
  static const QList<std::pair<QString, QString>> labels{
      {QStringLiteral("STOCK_COUNT"), QStringLiteral("Conteo físico")},
      {QStringLiteral("PURCHASE_ORDER"), QStringLiteral("Orden de compra")},
      {QStringLiteral("MANUAL_ADJUSTMENT"), QStringLiteral("Ajuste manual")},
      {QStringLiteral("ADJUSTMENT"), QStringLiteral("Ajuste")},
      {QStringLiteral("DAMAGED_PRODUCT"), QStringLiteral("Producto dañado")},
      {QStringLiteral("RETURN"), QStringLiteral("Devolución")},
      {QStringLiteral("SALE"), QStringLiteral("Venta")},
      {QStringLiteral("TRANSFER"), QStringLiteral("Transferencia")},
      {QStringLiteral("OTHER"), QStringLiteral("Otro")}};
  // The keys in the table are upper case, so the input is trimmed and raised to match: " sale "
  // finds SALE and gives "Venta".
  const QString key = referenceType->trimmed().toUpper();
  for (const auto& [value, label] : labels) {
    if (value == key) return label;
  }
  // A type that is not in the table is shown as it came, so it stays visible instead of being
  // lost.
  return *referenceType;
}

// Up to 12 characters pass unchanged; from 13 on, the first 8 and three dots remain, 11 in all.
// The limit lies above that result, so shortening does not make a text longer.
QString ProductMovementsView::_shortId(const QString& author) {
  const QString trimmed = author.trimmed();
  return trimmed.size() > 12 ? trimmed.left(8) + QStringLiteral("...") : trimmed;
}

// Up to 20 characters pass unchanged. Longer ones keep the first 8 and the last 5 around three
// dots: 21 characters become 16. Keeping the end helps to tell apart references that begin alike.
QString ProductMovementsView::_compactText(const QString& referenceId) {
  const QString trimmed = referenceId.trimmed();
  return trimmed.size() > 20 ? trimmed.left(8) + QStringLiteral("...") + trimmed.right(5) : trimmed;
}

// ---- the expanded part ----

MovementDropdown::MovementDropdown(const InventoryMovement& movement, ColorRole color, QWidget* parent)
    : QWidget(parent),
      hasReference_(ProductMovementsView::_hasValue(movement.referenceType) ||
                    ProductMovementsView::_hasValue(movement.referenceId)) {
  // The two sections are first made as children of the dropdown and then moved into `blocks_` by
  // arrange(). `reference_` is created exactly when `hasReference_` is true, that is, when there
  // is a type or an ID; arrange(true) depends on this.
  setObjectName(QStringLiteral("MovementDropdown"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 10, 0, 4);
  column->setSpacing(10);
  column->addWidget(dividerLine(this));

  stock_ = new QWidget(this);
  stock_->setObjectName(QStringLiteral("MovementStockSection"));
  auto* stockColumn = new QVBoxLayout(stock_);
  stockColumn->setContentsMargins(0, 0, 0, 0);
  stockColumn->addWidget(blockHeading(MaterialIcons::inventory2, QStringLiteral("Existencias"), stock_));
  auto* change = new QHBoxLayout;
  change->addWidget(stockNumber(QStringLiteral("Anterior"), movement.previousStock, false, stock_));
  change->addWidget(plainGlyph(MaterialIcons::arrowForward, 16, ColorRole::onSurfaceVariant, stock_));
  change->addWidget(stockNumber(QStringLiteral("Actual"), movement.newStock, true, stock_));
  change->addStretch(1);
  const bool outgoing = InventoryMovementTypes::isOutgoing(movement.movementType);
  // The sign follows the type of the movement and not a comparison of the two stock figures: an
  // outgoing quantity of 3 reads -3, any other kind +3.
  QLabel* pill = textLabel(
      (outgoing ? QStringLiteral("-") : QStringLiteral("+")) + QuantityText::format(movement.quantity),
      {.style = TextStyle::note, .weight = TextWeight::heavy}, stock_);
  makePill(pill, color, 10);
  pill->setObjectName(QStringLiteral("MovementQuantityPill"));
  change->addWidget(pill);
  stockColumn->addLayout(change);

  if (hasReference_) {
    reference_ = new QWidget(this);
    reference_->setObjectName(QStringLiteral("MovementReferenceSection"));
    auto* referenceColumn = new QVBoxLayout(reference_);
    referenceColumn->setContentsMargins(0, 0, 0, 0);
    referenceColumn->addWidget(blockHeading(MaterialIcons::localOffer, QStringLiteral("Referencia"), reference_));
    // The type row is present whenever the section is. If only an ID is given, the label helper
    // supplies "Sin referencia" for the missing type.
    referenceColumn->addWidget(
        compactRow(QStringLiteral("Tipo"), ProductMovementsView::_referenceLabel(movement.referenceType), reference_));
    if (ProductMovementsView::_hasValue(movement.referenceId)) {
      referenceColumn->addWidget(
          compactRow(QStringLiteral("ID"), ProductMovementsView::_compactText(*movement.referenceId), reference_));
    }
  }
  blocks_ = new QWidget(this);
  column->addWidget(blocks_);
  // Starts stacked, because the width is not known yet; resizeEvent() switches once there is room.
  // Both sections and `blocks_` must exist before this call.
  arrange(false);

  // The whole observation, wrapped and without a height limit, whereas the tile above shows only
  // its first lines.
  if (ProductMovementsView::_hasValue(movement.observation)) {
    column->addWidget(dividerLine(this));
    column->addWidget(blockHeading(MaterialIcons::notes, QStringLiteral("Observación"), this));
    QLabel* note = textLabel(*movement.observation, {.style = TextStyle::note}, this);
    note->setWordWrap(true);
    column->addWidget(note);
  }
  column->addWidget(dividerLine(this));
  auto* meta = new QHBoxLayout;
  meta->setSpacing(6);
  meta->addWidget(plainGlyph(MaterialIcons::schedule, 14, ColorRole::onSurfaceVariant, this));
  meta->addWidget(textLabel(
      ProductMovementsView::_formatDate(movement.createdAt),
      {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, this));
  if (ProductMovementsView::_hasValue(movement.createdBy)) {
    meta->addSpacing(12);
    meta->addWidget(plainGlyph(MaterialIcons::person, 14, ColorRole::onSurfaceVariant, this));
    QLabel* author = textLabel(
        ProductMovementsView::_shortId(*movement.createdBy),
        {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, this);
    author->setObjectName(QStringLiteral("MovementAuthor"));
    meta->addWidget(author);
  }
  meta->addStretch(1);
  column->addLayout(meta);
}

// Lays the same two sections out again, side by side or stacked, without rebuilding their
// contents. Side by side needs a reference section, which is used there without a test;
// resizeEvent() asks for it only when `hasReference_` is true.
void MovementDropdown::arrange(bool sideBySide) {
  sideBySide_ = sideBySide;
  // A widget holds one layout at a time, and Qt refuses a second, so the old one goes first.
  // Deleting a layout leaves the widgets it arranged alive.
  delete blocks_->layout();
  for (QObject* child : blocks_->children()) {
    // The divider belongs to the old arrangement and each branch makes its own. deleteLater() puts
    // the deletion off until the event loop runs, so the list of children does not change while it
    // is being walked.
    if (child->objectName() == QStringLiteral("MovementBlockDivider")) child->deleteLater();
  }
  if (sideBySide) {
    auto* row = new QHBoxLayout(blocks_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    stock_->setParent(blocks_);
    row->addWidget(stock_, 1);
    QFrame* line = dividerLine(blocks_, Qt::Vertical);
    line->setObjectName(QStringLiteral("MovementBlockDivider"));
    line->setFixedHeight(78);
    row->addWidget(line);
    reference_->setParent(blocks_);
    row->addWidget(reference_, 1);
  } else {
    auto* column = new QVBoxLayout(blocks_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    stock_->setParent(blocks_);
    column->addWidget(stock_);
    // Without a reference there is nothing to divide, so the stock section stands alone.
    if (reference_) {
      QFrame* line = dividerLine(blocks_);
      line->setObjectName(QStringLiteral("MovementBlockDivider"));
      column->addWidget(line);
      reference_->setParent(blocks_);
      column->addWidget(reference_);
    }
  }
  // Qt hides a widget when its parent changes, so both sections have to be shown again after the
  // move into `blocks_`.
  stock_->show();
  if (reference_) reference_->show();
}

void MovementDropdown::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Two columns need a reference and at least 560 px: with a reference, 600 gives two columns and
  // 559 goes back to one; without one the layout stays stacked at any width. Comparing with
  // `sideBySide_` avoids laying out again on each resize step.
  const bool wanted = hasReference_ && width() >= 560;
  if (wanted != sideBySide_) arrange(wanted);
}

// ---- the tile ----

MovementTile::MovementTile(const InventoryMovement& movement, bool expanded, QWidget* parent)
    : QWidget(parent), id_(movement.id), expanded_(expanded), reveal_(new QVariantAnimation(this)) {
  // The `expanded` flag is applied directly at the end of the constructor, without the animation,
  // so a tile that was open before a render appears open at once.
  setObjectName(QStringLiteral("MovementTile-") + movement.id);
  setCursor(Qt::PointingHandCursor);
  const InventoryMovementType type = movement.movementType;
  // One colour for the icon, the quantity and, through the dropdown, the pill, so the kind of
  // movement reads the same in all three.
  const ColorRole color = movementColor(type);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  QLabel* icon = tintedGlyph(InventoryMovementTypes::icon(type), 20, color, 40, 12, this);
  row->addWidget(icon, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* first = new QHBoxLayout;
  QLabel* label = textLabel(InventoryMovementTypes::label(type), {.weight = TextWeight::bold}, this);
  label->setObjectName(QStringLiteral("MovementLabel"));
  first->addWidget(label, 1);
  QLabel* quantity = textLabel(InventoryMovementTypes::formatQuantity(type, movement.quantity),
                               {.style = TextStyle::emphasis, .weight = TextWeight::heavy, .color = color}, this);
  quantity->setObjectName(QStringLiteral("MovementQuantity"));
  first->addWidget(quantity);
  column->addLayout(first);

  auto* second = new QHBoxLayout;
  second->setSpacing(6);
  second->addWidget(
      textLabel(QuantityText::format(movement.previousStock),
                {.style = TextStyle::note, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, this));
  second->addWidget(plainGlyph(MaterialIcons::arrowForward, 14, ColorRole::onSurfaceVariant, this));
  QLabel* after = textLabel(QuantityText::format(movement.newStock),
                            {.style = TextStyle::note, .weight = TextWeight::bold}, this);
  after->setObjectName(QStringLiteral("MovementNewStock"));
  second->addWidget(after);
  if (ProductMovementsView::_hasValue(movement.referenceType)) {
    auto* chip = new QWidget(this);
    chip->setObjectName(QStringLiteral("MovementReferenceChip"));
    // Selected by object name, so the background and the rounded corners stay on the chip and do
    // not spread to the icon and text inside it.
    AppTheme::setThemedStyleSheet(chip, QStringLiteral("QWidget#MovementReferenceChip { background: @onSurfaceFaint; border-radius: 9px; }"));
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(8, 2, 8, 2);
    chipRow->setSpacing(4);
    chipRow->addWidget(plainGlyph(MaterialIcons::localOffer, 12, ColorRole::onSurfaceVariant, chip));
    chipRow->addWidget(textLabel(ProductMovementsView::_referenceLabel(movement.referenceType),
                                 {.style = TextStyle::overline, .weight = TextWeight::semibold}, chip));
    second->addSpacing(6);
    second->addWidget(chip);
  }
  second->addStretch(1);
  column->addLayout(second);

  if (ProductMovementsView::_hasValue(movement.observation)) {
    // Made only when there is an observation, so later uses test the pointer first.
    observation_ = textLabel(*movement.observation, {.style = TextStyle::note}, this);
    observation_->setObjectName(QStringLiteral("MovementObservation"));
    observation_->setWordWrap(true);
    column->addWidget(observation_);
  }

  auto* last = new QHBoxLayout;
  last->setSpacing(4);
  last->addWidget(plainGlyph(MaterialIcons::schedule, 13, ColorRole::onSurfaceVariant, this));
  QLabel* date = textLabel(
      ProductMovementsView::_formatDate(movement.createdAt),
      {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, this);
  date->setObjectName(QStringLiteral("MovementDate"));
  last->addWidget(date);
  last->addStretch(1);
  chevron_ = plainGlyph(MaterialIcons::expandMore, 20, ColorRole::onSurfaceVariant, this);
  last->addWidget(chevron_);
  column->addLayout(last);

  dropdown_ = new MovementDropdown(movement, color, this);
  column->addWidget(dropdown_);
  row->addLayout(column, 1);

  reveal_->setEasingCurve(QEasingCurve::OutCubic);
  connect(reveal_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // The animated value is a share of the dropdown's preferred height: 0.5 of a hint of 180
    // allows 90 px. The hint is read at every step, so the height follows if the contents are
    // arranged differently during the run.
    dropdown_->setMaximumHeight(static_cast<int>(value.toDouble() * dropdown_->sizeHint().height()));
  });
  connect(reveal_, &QVariantAnimation::finished, this, [this] {
    // At the end of a closing run the dropdown is hidden, not merely squeezed to zero height. The
    // height limit is lifted in both cases; otherwise an open dropdown could not grow when a
    // narrower tile wraps its text or stacks its sections.
    dropdown_->setVisible(expanded_);
    dropdown_->setMaximumHeight(QWIDGETSIZE_MAX);
  });
  dropdown_->setVisible(expanded_);
  chevron_->setText(MaterialIcons::glyph(expanded_ ? 0xe5ce : MaterialIcons::expandMore));  // expand_less when open
  if (observation_) {
    const int line = observation_->fontMetrics().lineSpacing();
    // Two lines when closed and four when open, plus 2 px: a line spacing of 16 gives 34 or 66.
    // toggleExpanded() repeats the same figures, so change both together.
    observation_->setMaximumHeight(line * (expanded_ ? 4 : 2) + 2);
  }
}

// The flag is flipped first, since everything after it, including the finished handler, reads the
// new value.
void MovementTile::toggleExpanded() {
  expanded_ = !expanded_;
  chevron_->setText(MaterialIcons::glyph(expanded_ ? 0xe5ce : MaterialIcons::expandMore));
  if (observation_) {
    const int line = observation_->fontMetrics().lineSpacing();
    observation_->setMaximumHeight(line * (expanded_ ? 4 : 2) + 2);
  }
  // Stopping a run halfway does not emit finished, so the handler does not hide the dropdown or
  // lift its limit in the middle of a change of direction.
  reveal_->stop();
  reveal_->setDuration(expanded_ ? 200 : 160);
  // The value is a share of the full height: opening runs from 0 to 1 in 200 ms, closing from 1 to
  // 0 in 160 ms.
  reveal_->setStartValue(expanded_ ? 0.0 : 1.0);
  reveal_->setEndValue(expanded_ ? 1.0 : 0.0);
  // Needed in both directions: a hidden widget would show nothing of the animation. After a
  // closing run the finished handler hides it.
  dropdown_->setVisible(true);
  reveal_->start();
  // Sent when the animation starts, not when it ends, so the view has the new flag even if a
  // render replaces this tile in between.
  emit expandedChanged(expanded_);
}

void MovementTile::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left click released inside the tile counts; dragging out before letting go cancels it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggleExpanded();
  QWidget::mouseReleaseEvent(event);
}

// ---- the section ----

ProductMovementsView::ProductMovementsView(RefreshScrollArea::Action refresh, std::function<void()> loadMore,
                                           QWidget* parent)
    : QWidget(parent), refresh_(std::move(refresh)), loadMore_(std::move(loadMore)), scroll_(new RefreshScrollArea(refresh_, this)) {
  setObjectName(QStringLiteral("product-movements"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(scroll_);
}

// Searches the widget the scroll area holds now, at any depth, so there is no separate list to
// keep in step with renders. Without a widget the result is empty.
QList<MovementTile*> ProductMovementsView::tiles() const {
  QWidget* content = scroll_->widget();
  return content ? content->findChildren<MovementTile*>() : QList<MovementTile*>();
}

// Movements on hand take precedence over a running load or an error, so a reload or a failed
// request does not clear the list from view. They count only when the state is about `productId`.
void ProductMovementsView::render(const QString& productId, const ProductInventoryState& state, bool loadsStock) {
  const bool forProduct = state.holdsProduct(productId);
  QWidget* next = nullptr;
  if ((!forProduct && loadsStock) || (forProduct && state.isLoading && !state.hasMovements())) {
    // Either the state is about another product and the page will load this one, or the first load
    // is running with nothing to show yet.
    face_ = Face::loading;
    next = InventorySectionFaces::loading(QStringLiteral("MovementsLoading"));
  } else if (forProduct && state.hasError() && !state.hasMovements()) {
    // hasError() has established that the error text is set, so it can be read below.
    face_ = Face::error;
    next = centredMessage(MaterialIcons::error, ColorRole::error, QStringLiteral("No fue posible cargar los movimientos"),
                          *state.error, QStringLiteral("MovementsError"));
    InventorySectionFaces::addRetry(next, QStringLiteral("MovementsRetry"), scroll_);
  } else if (forProduct && state.hasMovements()) {
    face_ = Face::history;
    next = buildHistory(state);
  } else {
    // The product has no movements and neither a load nor an error to report, or the state is
    // about another product and `loadsStock` is false.
    face_ = Face::empty;
    next = centredMessage(MaterialIcons::history, kMovementBlue, QStringLiteral("Sin movimientos"),
                          QStringLiteral("Los movimientos de inventario del producto aparecerán aquí."),
                          QStringLiteral("MovementsEmpty"));
  }
  InventorySectionFaces::show(scroll_, next, face_ == Face::history);
}

// Expects at least the movements of the right product in `state`, which render() has checked, and
// reads `expanded_` from the previous build to reopen tiles.
QWidget* ProductMovementsView::buildHistory(const ProductInventoryState& state) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("MovementsHistory"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 10, 0, 10);
  column->setSpacing(0);

  auto* header = new QWidget(content);
  header->setObjectName(QStringLiteral("MovementsHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(24, 8, 24, 14);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  titles->addWidget(textLabel(QStringLiteral("Historial de movimientos"), {.style = TextStyle::subtitle}, header));
  titles->addWidget(textLabel(
      QStringLiteral("Consulta las entradas, salidas y ajustes del producto."),
      {.style = TextStyle::note, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, header));
  headerRow->addLayout(titles, 1);
  // Shows the total, not the number of loaded tiles: with 10 of 37 movements loaded it reads 37.
  QLabel* count = textLabel(QString::number(state.totalMovementElements),
                            {.style = TextStyle::note, .weight = TextWeight::bold}, header);
  makePill(count, kMovementBlue, 11);
  count->setObjectName(QStringLiteral("MovementCount"));
  headerRow->addWidget(count, 0, Qt::AlignVCenter);
  column->addWidget(header);
  column->addWidget(dividerLine(content));
  column->addSpacing(12);

  auto* cardBand = new QFrame(content);
  cardBand->setObjectName(QStringLiteral("MovementsCard"));
  auto* tiles = new QVBoxLayout(cardBand);
  tiles->setContentsMargins(8, 0, 8, 0);
  tiles->setSpacing(0);
  QList<std::pair<QString, bool>> flags;
  for (int i = 0; i < state.movements.size(); ++i) {
    const InventoryMovement& movement = state.movements[i];
    // A position keeps its flag while it holds the same movement.
    const bool open = i < expanded_.size() && expanded_[i].first == movement.id && expanded_[i].second;
    // Movements appended at the end leave earlier flags intact and start closed. One inserted at
    // the front shifts the rest: with A open and B closed, a new list N, A, B compares N with A
    // and A with B, and finds nothing stored for B, so all three are closed.
    flags.append({movement.id, open});
    auto* tile = new MovementTile(movement, open, cardBand);
    // The lambda keeps the position, not a reference into the list, because `expanded_` is
    // replaced after the loop. The bounds test covers a list that is shorter by the time of the
    // click.
    connect(tile, &MovementTile::expandedChanged, this, [this, i](bool expanded) {
      if (i < expanded_.size()) expanded_[i].second = expanded;
    });
    tiles->addWidget(tile);
    if (i + 1 < state.movements.size()) tiles->addWidget(dividerLine(cardBand));
  }
  // Replaced only now, since the loop still compares against the flags of the previous build.
  expanded_ = flags;
  column->addWidget(cardBand);

  // The running load is tested as well, so the button stays in place with its progress text even
  // when `hasMoreMovements` is false.
  if (state.hasMoreMovements || state.isLoadingMoreMovements) {
    column->addSpacing(16);
    auto* more = new QPushButton(content);
    more->setObjectName(QStringLiteral("MovementsLoadMore"));
    setTextStyle(more, TextStyle::caption, TextWeight::semibold);
    AppTheme::setThemedStyleSheet(more, QStringLiteral("QPushButton { border: 1px solid @outline; border-radius: 18px;"
                                                       " padding: 8px 20px; background: transparent; }"
                                                       "QPushButton:disabled { color: @onSurfaceDisabled; }"));
    if (state.isLoadingMoreMovements) {
      more->setText(QStringLiteral("Cargando..."));
      // Disabled, and with no click handler connected in this branch, so a second page cannot be
      // requested from here while one is on its way.
      more->setEnabled(false);
      auto* ring = new ProgressRing(14, AppTheme::accent(), more);
      // Placed by hand, as the button has no layout: 14 px wide from x = 10, the ring ends at 24,
      // and the left padding of 32 below keeps the text clear of it.
      ring->move(10, 10);
      // Appended last on purpose: between rules of equal weight the later one wins, so only the
      // left padding changes from 20 to 32 px.
      more->setStyleSheet(more->styleSheet() + QStringLiteral(" QPushButton { padding-left: 32px; }"));
    } else {
      more->setText(QStringLiteral("Cargar más"));
      more->setIcon(MaterialIcons::icon(MaterialIcons::arrowDownward, ColorRole::accentText));
      connect(more, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (loadMore_) loadMore_();
      });
    }
    column->addWidget(more, 0, Qt::AlignHCenter);
  }
  column->addSpacing(16);
  // Takes the spare height, so a short history stays at the top of the viewport.
  column->addStretch(1);
  return content;
}

}  // namespace tallora
