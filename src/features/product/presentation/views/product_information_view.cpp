/*
 * Shows one product as an identity card and four groups of rows inside a pull-to-refresh scroll
 * area. render() stores the product and the role, then rebuild() makes the whole content anew and
 * swaps it in; a resize does the same only when the width crosses the wide breakpoint. The rows
 * are plain data: rebuild() lists them, group() stacks them in a card, and tile() turns each into
 * widgets. Storing the product and role is what lets a resize rebuild without the caller.
 */
#include "features/product/presentation/views/product_information_view.h"

#include "core/money/money_text.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_spacing.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/widgets/role_gated.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

enum class ProductAccent { blue, green, purple, orange };

// Gives the name of a theme role, not a fixed colour; tile() puts it unchanged into the icon's
// style sheet.
QString accentColor(ProductAccent accent) {
  switch (accent) {
    case ProductAccent::blue: return roleName(ColorRole::accent);
    case ProductAccent::green: return roleName(ColorRole::tileGreen);
    case ProductAccent::purple: return roleName(ColorRole::tilePurple);
    case ProductAccent::orange: return roleName(ColorRole::tileOrange);
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so a compiler
  // that warns about unhandled enumerators can point out a newly added accent.
  return roleName(ColorRole::accent);
}

constexpr char16_t kServiceIcon = 0xf10a;  // design_services
constexpr char16_t kFinalIcon = 0xe263;    // monetization_on

// One line of a group. The rows are written as positional brace lists in rebuild(), so changing
// the order of these fields changes what each list means. When priceBadge is set, tile() ignores
// `badge` and repeats the value itself in the price pill.
struct Row {
  char16_t icon;
  QString label;
  QString value;
  ProductAccent accent;
  std::optional<std::pair<QString, bool>> badge;  // text, active
  bool priceBadge = false;
};

// Blank text becomes a dash so that a row never looks unfinished: "  " gives "—", while " AB "
// gives "AB".
QString shown(const QString& value) {
  const QString trimmed = value.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("—") : trimmed;
}

// The colours are chosen once, from the argument. The "active" property only records that choice,
// and setting it later would not recolour the badge.
QWidget* badgeOf(const QString& text, bool active, QWidget* parent) {
  auto* badge = new QLabel(text, parent);
  badge->setObjectName(QStringLiteral("ProductStatusBadge"));
  badge->setProperty("active", active);
  setTextStyle(badge, TextStyle::overline);
  AppTheme::setThemedStyleSheet(
      badge, active ? QStringLiteral("color: @authorized; background: @authorizedSoft; border-radius: 9px;"
                                     " padding: 2px 9px;")
                    : QStringLiteral("color: @onSurfaceVariant; background: @onSurfaceFaint; border-radius: 9px;"
                                     " padding: 2px 9px;"));
  return badge;
}

QWidget* priceBadge(const QString& text, QWidget* parent) {
  auto* badge = new QLabel(text, parent);
  badge->setObjectName(QStringLiteral("ProductPriceBadge"));
  setTextStyle(badge, TextStyle::caption, TextWeight::heavy);
  AppTheme::setThemedStyleSheet(
      badge, QStringLiteral("color: @onAccent; background: @tileGreen; border-radius: 9px; padding: 2px 10px;"));
  return badge;
}

// Lays out one row: icon on the left, label above value in the middle, and an optional badge on
// the right. The divider belongs to the tile above it, so the caller has to say whether another
// row follows.
QWidget* tile(const Row& row, bool withDivider, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("ProductInformationTile"));
  // Label and value are also kept as properties, readable from the tile without searching its
  // children. The value is stored as displayed, so a blank one reads "—" here too.
  box->setProperty("rowLabel", row.label);
  box->setProperty("rowValue", shown(row.value));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* line = new QHBoxLayout;
  line->setContentsMargins(14, 8, 14, 8);
  line->setSpacing(12);
  auto* icon = new QLabel(MaterialIcons::glyph(row.icon), box);
  icon->setFont(MaterialIcons::font(18));
  icon->setFixedSize(34, 34);
  icon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(icon, QStringLiteral("color: @onAccent; background: %1; border-radius: 10px;").arg(accentColor(row.accent)));
  line->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* label = new QLabel(row.label, box);
  setTextStyle(label, TextStyle::note, TextWeight::semibold);
  texts->addWidget(label);
  // Its font set here, not by the style sheet at polish, so the two lines it
  // is held to are measured in the font it shows.
  QLabel* value = textLabel(shown(row.value), {.style = TextStyle::body, .color = ColorRole::onSurfaceVariant}, box);
  value->setObjectName(QStringLiteral("ProductInformationValue"));
  value->setWordWrap(true);
  // Caps the wrapped value at two lines plus 4 pixels of slack: with a line spacing of 20 the
  // limit is 44. Text that wraps further is cut off.
  value->setMaximumHeight(value->fontMetrics().lineSpacing() * 2 + 4);
  texts->addWidget(value);
  // The stretch gives the texts all spare width, which pushes a badge to the right edge.
  line->addLayout(texts, 1);
  // A price row shows its amount twice, as the value text and in the pill. This test comes first,
  // so a status badge on the same row would not appear.
  if (row.priceBadge) {
    line->addWidget(priceBadge(shown(row.value), box));
  } else if (row.badge) {
    line->addWidget(badgeOf(row.badge->first, row.badge->second, box));
  }
  // The icon with the line's margins needs 34 + 8 + 8 = 50 pixels; this floor raises such a row to
  // 58, divider included.
  box->setMinimumHeight(58);
  column->addLayout(line);
  if (withDivider) {
    auto* divider = new QFrame(box);
    divider->setFixedHeight(1);
    AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider; border: none;"));
    auto* indent = new QHBoxLayout;
    // Starts the divider under the texts instead of under the icon: 14 left margin + 34 icon + 12
    // spacing = 60. Changing one of those three means changing this too.
    indent->setContentsMargins(60, 0, 0, 0);
    indent->addWidget(divider);
    column->addLayout(indent);
  }
  return box;
}

// Builds a titled section: the heading, then one card holding a tile for each row. The title is
// upper-cased here, so callers pass it in normal case.
QWidget* group(const QString& title, const QList<Row>& rows, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("ProductSectionGroup"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading = new QLabel(title.toUpper(), box);
  setTextLook(heading,
              {.style = TextStyle::overline, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant});
  // A label's font can only be read in place, so the spacing goes onto a copy that is set back.
  // This follows setTextLook so that the copy starts from the font that call left on the heading.
  QFont spaced = heading->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  heading->setFont(spaced);
  column->addWidget(heading);
  auto* card = new QFrame(box);
  card->setProperty("card", true);
  auto* rowsColumn = new QVBoxLayout(card);
  rowsColumn->setContentsMargins(0, 4, 0, 4);
  rowsColumn->setSpacing(0);
  // Dividers stand between rows only: with four rows, tiles 0 to 2 get one and tile 3 does not,
  // and a single row gets none.
  for (int i = 0; i < rows.size(); ++i) rowsColumn->addWidget(tile(rows[i], i + 1 < rows.size(), card));
  column->addWidget(card);
  return box;
}

}  // namespace

// Joins a tax's name and rate from whichever of them exist: both give "name · rate%", a name alone
// gives the trimmed name, a rate alone gives "rate%", and neither gives "No aplica". A blank name
// counts as missing. The rate is tested for presence, not for its value, so a rate of 0 is still
// shown.
QString ProductInformationView::_taxText(const std::optional<QString>& name, const std::optional<double>& rate) {
  const QString trimmed = name.value_or(QString()).trimmed();
  if (!trimmed.isEmpty() && rate) return trimmed + QStringLiteral(" · ") + QuantityText::format(*rate) + QStringLiteral("%");
  if (!trimmed.isEmpty()) return trimmed;
  if (rate) return QuantityText::format(*rate) + QStringLiteral("%");
  return QStringLiteral("No aplica");
}

// Members are initialized in the order the class declares them, so refresh_ is already filled when
// scroll_ is built from it; moving scroll_ above refresh_ in the class would break that. The
// scroll area gets no content until the first render().
ProductInformationView::ProductInformationView(RefreshScrollArea::Action refresh, std::function<void()> edit,
                                               QWidget* parent)
    : QWidget(parent), refresh_(std::move(refresh)), edit_(std::move(edit)), scroll_(new RefreshScrollArea(refresh_, this)) {
  setObjectName(QStringLiteral("product-information"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(scroll_);
}

// Each call rebuilds the content, even for an unchanged product. Both values are stored first
// because rebuild() reads them from the members.
void ProductInformationView::render(const Product& product, const std::optional<QString>& normalizedRole) {
  product_ = product;
  role_ = normalizedRole;
  rebuild();
}

void ProductInformationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // wide_ holds the layout last built, so a resize that stays on one side of the breakpoint keeps
  // the existing widgets. Before the first render() there is no product and nothing to lay out.
  if (product_ && (width() >= Breakpoints::kWideShell) != wide_) rebuild();
}

void ProductInformationView::rebuild() {
  if (!product_) return;
  const Product& p = *product_;
  // Read before the swap, as the new content would otherwise start from the top; it is put back at
  // the end, so a reload or a layout change keeps the reader's place.
  const int kept = scroll_->verticalScrollBar()->value();
  // Set before any widget is made: the object name, the picture size and the final arrangement
  // below follow it, and the next resize is compared with it.
  wide_ = width() >= Breakpoints::kWideShell;

  auto* content = new QWidget;
  content->setObjectName(wide_ ? QStringLiteral("DesktopProductInformation") : QStringLiteral("MobileProductInformation"));
  const QMargins insets = AppSpacing::pageInsets();
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(insets.left(), 16, insets.right(), insets.bottom());

  // Identity card.
  auto* card = new QFrame(content);
  card->setObjectName(QStringLiteral("ProductIdentityCard"));
  card->setProperty("card", true);
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(14, 14, 14, 16);
  cardColumn->setSpacing(10);
  auto* media = new QFrame(card);
  // The picture area keeps its ratio: 1.15 beside the groups, 16:9 above them.
  const int mediaWidth = wide_ ? 300 - 28 : std::max(width() - AppSpacing::pageHorizontal * 2 - 28, 200);
  // The 28 is the card's left and right margins, 14 each, and the 300 is the fixed card width set
  // for the wide layout below. Wide gives 272 / 1.15, cut to 236 pixels. Narrow takes the view's
  // width less the page and card margins, but at least 200, so the height never falls below 112.
  media->setFixedHeight(static_cast<int>(mediaWidth / (wide_ ? 1.15 : 16.0 / 9.0)));
  media->setObjectName(QStringLiteral("ProductMediaPlaceholder"));
  AppTheme::setThemedStyleSheet(media, QStringLiteral("QFrame#ProductMediaPlaceholder { background: @accentSoft; border-radius: 14px; }"));
  auto* mediaColumn = new QVBoxLayout(media);
  mediaColumn->addStretch(1);
  auto* mediaIcon = new QLabel(MaterialIcons::glyph(p.service ? kServiceIcon : MaterialIcons::inventory2), media);
  mediaIcon->setFont(MaterialIcons::font(34));
  mediaIcon->setFixedSize(68, 68);
  mediaIcon->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(mediaIcon, QStringLiteral("color: @onAccent; background: @accent; border-radius: 18px;"));
  mediaColumn->addWidget(mediaIcon, 0, Qt::AlignHCenter);
  auto* caption = new QLabel(p.service ? QStringLiteral("Servicio") : QStringLiteral("Producto"), media);
  setTextLook(caption, {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::accentText});
  mediaColumn->addWidget(caption, 0, Qt::AlignHCenter);
  mediaColumn->addStretch(1);
  cardColumn->addWidget(media);
  auto* name = new ElidedLabel(p.name, card);
  name->setObjectName(QStringLiteral("ProductIdentityName"));
  name->setMaximumLines(3);
  setTextStyle(name, TextStyle::amount);
  cardColumn->addWidget(name);
  auto* codeRow = new QHBoxLayout;
  codeRow->setSpacing(6);
  auto* codeIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::qrCode), card);
  codeIcon->setFont(MaterialIcons::font(16));
  codeIcon->setProperty("textRole", "icon");
  codeRow->addWidget(codeIcon);
  auto* code = new ElidedLabel(p.codeMain, card);
  code->setProperty("textRole", "muted");
  codeRow->addWidget(code, 1);
  cardColumn->addLayout(codeRow);
  // A blank description gets no label at all, so it leaves no empty gap in the card. Otherwise the
  // text is shown untrimmed.
  if (!p.description.trimmed().isEmpty()) {
    auto* description = new QLabel(p.description, card);
    description->setObjectName(QStringLiteral("ProductIdentityDescription"));
    description->setWordWrap(true);
    cardColumn->addWidget(description);
  }
  // The button is made inside the builder because the gate decides whether the role may have it
  // and passes the answer as `allowed`. Capturing `this` holds as long as the gate lives, since it
  // sits in content owned by this view.
  auto* gate = new RoleGated([this](QWidget* parent, bool allowed) -> QWidget* {
    // A refused role still gets a widget, an empty one, so the builder never returns null.
    if (!allowed) return new QWidget(parent);
    auto* button = new QPushButton(QStringLiteral("Editar producto"), parent);
    button->setObjectName(QStringLiteral("ProductInformationEdit"));
    button->setProperty("variant", "filled");
    button->setFixedHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(MaterialIcons::icon(MaterialIcons::edit, ColorRole::onAccent));
    // The test matters because calling an empty std::function throws; a view made without an edit
    // callback has a button that does nothing.
    connect(button, &QPushButton::clicked, this, [this] {
      if (edit_) edit_();
    });
    return button;
  });
  // Every rebuild makes a new gate that knows no role yet, which is why role_ is kept between
  // renders.
  gate->setSessionRole(role_);
  cardColumn->addWidget(gate);

  // The four groups.
  const bool noIce = !p.taxIceId.has_value();
  // The tax id alone decides whether ICE or IRBPNR applies. Without one the row reads "No aplica"
  // with an inactive badge, even if the product carries a name or rate for that tax. With an id
  // but neither name nor rate, the text is the same but there is no badge.
  const bool noIrbpnr = !p.taxIrbpnrId.has_value();
  auto* groups = new QWidget(content);
  auto* groupsColumn = new QVBoxLayout(groups);
  groupsColumn->setContentsMargins(0, 0, 0, 0);
  groupsColumn->setSpacing(24);
  // The fields go in raw: tile() passes values through shown(), so a blank auxiliary code appears
  // as a dash.
  groupsColumn->addWidget(
      group(QStringLiteral("Información general"),
            {{MaterialIcons::category, QStringLiteral("Categoría"), p.categoryName, ProductAccent::blue, {}},
             {MaterialIcons::qrCode, QStringLiteral("Código principal"), p.codeMain, ProductAccent::purple, {}},
             {MaterialIcons::label, QStringLiteral("Código auxiliar"), p.codeAuxiliar, ProductAccent::green, {}},
             {MaterialIcons::straighten, QStringLiteral("Unidad"), p.unit, ProductAccent::orange, {}}},
            groups));
  // The second part of each pair picks the badge's colours. For the type it is fixed to true,
  // since product and service are equal choices; the other three follow their flag, so "NO" and
  // "SIN CONTROL" come out muted.
  groupsColumn->addWidget(group(
      QStringLiteral("Configuración"),
      {{p.service ? kServiceIcon : MaterialIcons::inventory2, QStringLiteral("Tipo"),
        p.service ? QStringLiteral("Servicio") : QStringLiteral("Producto"), ProductAccent::blue,
        std::pair(p.service ? QStringLiteral("SERVICIO") : QStringLiteral("PRODUCTO"), true)},
       {MaterialIcons::inventory, QStringLiteral("Inventario"),
        p.inventory ? QStringLiteral("Control de existencias habilitado")
                    : QStringLiteral("Sin control de existencias"),
        ProductAccent::green,
        std::pair(p.inventory ? QStringLiteral("CONTROLADO") : QStringLiteral("SIN CONTROL"), p.inventory)},
       {MaterialIcons::lock, QStringLiteral("Producto privado"),
        p.privateProduct ? QStringLiteral("Producto de acceso privado")
                         : QStringLiteral("Producto visible normalmente"),
        ProductAccent::purple,
        std::pair(p.privateProduct ? QStringLiteral("SÍ") : QStringLiteral("NO"), p.privateProduct)},
       {MaterialIcons::flight, QStringLiteral("Turismo"),
        p.tourism ? QStringLiteral("Aplica al sector turístico") : QStringLiteral("No aplica al sector turístico"),
        ProductAccent::orange, std::pair(p.tourism ? QStringLiteral("SÍ") : QStringLiteral("NO"), p.tourism)}},
      groups));
  // Declared as the optional itself, not as a bare pair, because the conditionals below pair it
  // with std::nullopt and need one common type.
  const std::optional<std::pair<QString, bool>> notApplicable = std::pair(QStringLiteral("NO APLICA"), false);
  groupsColumn->addWidget(group(
      QStringLiteral("Impuestos"),
      {{MaterialIcons::receipt, QStringLiteral("IVA"), _taxText(p.taxIvaName, p.taxIvaFee), ProductAccent::blue, {}},
       {MaterialIcons::receipt, QStringLiteral("ICE"),
        noIce ? QStringLiteral("No aplica") : _taxText(p.taxIceName, p.taxIceFee), ProductAccent::orange,
        noIce ? notApplicable : std::nullopt},
       {MaterialIcons::receipt, QStringLiteral("IRBPNR"),
        noIrbpnr ? QStringLiteral("No aplica") : _taxText(p.taxIrbpnrName, p.taxIrbpnrFee), ProductAccent::green,
        noIrbpnr ? notApplicable : std::nullopt}},
      groups));
  // Prices in the product screens' form: a minus after the dollar sign.
  const auto price = [](double amount) { return MoneyText::plain(amount, MoneyText::Sign::afterSymbol); };
  // Only the last row sets the trailing priceBadge. The empty braces before it stand for the
  // unused status badge and must stay, as the fields are matched by position.
  groupsColumn->addWidget(
      group(QStringLiteral("Precio"),
            {{MaterialIcons::attachMoney, QStringLiteral("Costo"), price(p.cost), ProductAccent::purple, {}},
             {MaterialIcons::percent,
              QStringLiteral("Margen de utilidad"),
              QuantityText::format(p.profitMargin) + QStringLiteral("%"),
              ProductAccent::orange,
              {}},
             {MaterialIcons::localOffer, QStringLiteral("Precio base"), price(p.basePrice), ProductAccent::blue, {}},
             {kFinalIcon, QStringLiteral("Precio final"), price(p.finalPrice), ProductAccent::green, {}, true}},
            groups));
  groupsColumn->addSpacing(24);

  // Both layouts use the same card and groups; only their arrangement differs. Side by side, the
  // top alignment keeps the shorter one at its own height instead of stretching it to match the
  // other.
  if (wide_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    // The picture height above is worked out from this same 300, so the two must change together.
    card->setFixedWidth(300);
    row->addWidget(card, 0, Qt::AlignTop);
    row->addWidget(groups, 1, Qt::AlignTop);
    outer->addLayout(row);
  } else {
    outer->setSpacing(24);
    outer->addWidget(card);
    outer->addWidget(groups);
  }
  // Takes up the height left over when the content is shorter than the view, so the cards stay at
  // the top.
  outer->addStretch(1);
  // The old content is taken out first because QScrollArea::setWidget deletes the widget it
  // replaces at once. deleteLater waits for the event loop, so a click handler or refresh that led
  // to this rebuild can finish while its widgets still exist. On the first rebuild there is
  // nothing to take, hence the null test.
  QWidget* previous = scroll_->takeWidget();
  scroll_->setWidget(content);
  if (previous) previous->deleteLater();
  // The scroll bar limits the value to its current range, so an old position past the end of
  // shorter content becomes the new maximum.
  scroll_->verticalScrollBar()->setValue(kept);
}

}  // namespace tallora
