/*
 * Draws the stock section of a product. render() picks one of five faces from the product and the
 * state, builds a new widget tree for it and hands that to the scroll area. For the content face,
 * buildContent() asks levelOf() for one verdict on the stock and takes the status text and the
 * colours of the large figure, the bar and the first tip from it. render() also keeps its
 * arguments, so that resizeEvent() can run it again when the width passes the breakpoint.
 * StockLevelBar is fed fractions worked out with barScale() and animates towards them.
 */
#include "features/inventory/presentation/views/product_inventory_view.h"

#include "core/async/detached.h"
#include "core/money/money_text.h"
#include "features/inventory/presentation/widgets/inventory_section_faces.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_spacing.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/role_gated.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

constexpr ColorRole kRed = ColorRole::error;
constexpr ColorRole kGreen = ColorRole::authorized;
constexpr ColorRole kAmber = ColorRole::warning;
constexpr ColorRole kBlue = ColorRole::accentText;

constexpr char16_t kDamagedIcon = 0xe6e1;   // broken_image
constexpr char16_t kTotalIcon = 0xe53b;     // layers
constexpr char16_t kTipIcon = 0xe0f0;       // lightbulb
constexpr char16_t kDisabledIcon = 0xe14b;  // block

// An icon in `color`; in a box, on that colour's soft tint.
QLabel* glyph(char16_t icon, int size, ColorRole color, QWidget* parent, int box = 0) {
  // The icon is a character of the icon font, so the label is plain text: its size comes from the
  // font and its colour is a text colour.
  auto* label = new QLabel(MaterialIcons::glyph(icon), parent);
  label->setFont(MaterialIcons::font(size));
  label->setAlignment(Qt::AlignCenter);
  if (box == 0) {
    setTextColor(label, color);
    return label;
  }
  label->setFixedSize(box, box);
  // The two-string arg() fills %1 and %2 together and leaves %3 for the radius. The radius is half
  // the box, capped at 12: a box of 20 would give 10, while the boxes of 34 to 72 used in this
  // file give 12.
  AppTheme::setThemedStyleSheet(label, QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                           .arg(roleName(color), roleName(softRoleOf(color)))
                                           .arg(box / 2 > 12 ? 12 : box / 2));
  return label;
}

QFrame* cardFrame(QWidget* parent) {
  auto* frame = new QFrame(parent);
  // A plain QFrame draws no border or background of its own; the dynamic property gives a style
  // sheet something to select on.
  frame->setProperty("card", true);
  return frame;
}

// A centred panel of icon, title, text and an optional button.
QWidget* messagePanel(char16_t icon, ColorRole color, const QString& title, const QString& message, int maxWidth,
                      const QString& objectName) {
  // Created without a parent: render() passes the panel on to InventorySectionFaces::show, after
  // adding a retry button in the error case.
  auto* holder = new QWidget;
  holder->setObjectName(objectName);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(24, 32, 24, 32);
  column->addStretch(1);
  auto* box = new QWidget(holder);
  box->setMaximumWidth(maxWidth);
  auto* inner = new QVBoxLayout(box);
  inner->setSpacing(10);
  inner->addWidget(glyph(icon, 34, color, box, 72), 0, Qt::AlignHCenter);
  QLabel* heading = textLabel(title, {.style = TextStyle::title}, box);
  heading->setAlignment(Qt::AlignCenter);
  heading->setWordWrap(true);
  inner->addWidget(heading);
  QLabel* body = textLabel(message, {.color = ColorRole::onSurfaceVariant}, box);
  body->setAlignment(Qt::AlignCenter);
  body->setWordWrap(true);
  inner->addWidget(body);
  // Centred between stretches, not by an alignment: an aligned box is given
  // the height of its texts on one line, and its icon tile then lies over its
  // title once they wrap.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The factor of 100 against 1 and 1 gives the box nearly the whole row until it reaches
  // `maxWidth`; the stretches share what is left. With a limit of 440 in a row of 1000, about 280
  // stays free on each side.
  row->addWidget(box, 100);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
  return holder;
}

// Each enumerator returns from the switch; the return after it covers only a value outside the
// enum, as the function must return something on every path.
ColorRole levelColor(StockLevel level) {
  switch (level) {
    case StockLevel::empty: return kRed;
    case StockLevel::healthy: return kGreen;
    case StockLevel::low: return kAmber;
  }
  return kGreen;
}

}  // namespace

// Two values describe the fill: `target_` is where it is heading and what fraction() reports at
// once, `shown_` is what paintEvent() draws. The animation is the link between them: each step
// writes `shown_` and asks for a repaint. It is a child of the bar, so it is deleted along with
// it.
StockLevelBar::StockLevelBar(QWidget* parent) : QWidget(parent), grow_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("StockLevelBar"));
  setFixedHeight(10);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  grow_->setDuration(400);
  grow_->setEasingCurve(QEasingCurve::OutCubic);
  connect(grow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shown_ = value.toDouble();
    update();
  });
}

void StockLevelBar::setLevel(double fraction, std::optional<double> marker, ColorRole color) {
  target_ = std::clamp(fraction, 0.0, 1.0);
  marker_ = marker ? std::optional<double>(std::clamp(*marker, 0.0, 1.0)) : std::nullopt;
  color_ = color;
  // Stopped before the end points change, so that the running animation does not go on with a mix
  // of old and new values.
  grow_->stop();
  grow_->setStartValue(shown_);
  grow_->setEndValue(target_);
  grow_->start();
}

void StockLevelBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = rect();
  const double radius = track.height() / 2.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(roleColor(ColorRole::onSurfaceFaint, this));
  painter.drawRoundedRect(track, radius, radius);
  if (shown_ > 0) {
    painter.setBrush(roleColor(color_, this));
    // The fill is at least as wide as the bar is high, which keeps its rounded ends whole. On a
    // bar 200 wide and 10 high, 0.02 would come to 4 px and is drawn as 10; 0.5 is drawn as 100.
    // At exactly 0 the fill is left out.
    painter.drawRoundedRect(QRectF(0, 0, std::max(track.height(), track.width() * shown_), track.height()), radius, radius);
  }
  if (marker_) {
    // The marker is 2 px wide and drawn from x - 1, so x is held inside the track. On a width of
    // 200, a marker at 1.0 gives x = 198 and covers 197 to 199; one at 0 gives x = 1 and covers 0
    // to 2. It is painted after the fill, so a full bar does not hide it.
    const double x = std::clamp(track.width() * *marker_, 1.0, track.width() - 2.0);
    painter.setBrush(roleColor(ColorRole::onSurfaceVariant, this));
    painter.drawRect(QRectF(x - 1, 0, 2, track.height()));
  }
}

// The order of the tests matters. No stock is `empty` whatever the alert level; after that, an
// alert of 0 or less means there is none, so any positive stock is `healthy`. Stock equal to the
// alert already counts as low: with an alert of 5, a stock of 6 is healthy, 5 is low and 0 is
// empty.
StockLevel ProductInventoryView::levelOf(double actual, double alert) {
  if (actual <= 0) return StockLevel::empty;
  if (alert <= 0 || actual > alert) return StockLevel::healthy;
  return StockLevel::low;
}

QString ProductInventoryView::levelText(StockLevel level) {
  switch (level) {
    case StockLevel::empty: return QStringLiteral("Sin existencias");
    case StockLevel::healthy: return QStringLiteral("Stock disponible");
    case StockLevel::low: return QStringLiteral("Stock bajo");
  }
  return {};
}

// The quantity that stands for the full width of the bar. Taking 1.5 times the alert keeps the
// marker at two thirds or less, so there is room to see stock above it. Stock 4 with alert 10
// gives 15: the fill is 4/15, about 0.27, and the marker 10/15, about 0.67. Stock 30 with alert 10
// gives 30: a full bar with the marker at a third. The floor of 1 keeps the caller from dividing
// by zero when both are 0, and negative values count as 0.
double ProductInventoryView::barScale(double actual, double alert) {
  return std::max({std::max(actual, 0.0), 1.5 * std::max(alert, 0.0), 1.0});
}

QStringList ProductInventoryView::tipsOf(const ProductInventory& inventory) {
  const double a = inventory.stockActual;
  const double m = inventory.stockAlert;
  QStringList tips;
  switch (levelOf(a, m)) {
    case StockLevel::empty:
      tips << QStringLiteral("Sin existencias: registra una entrada para volver a vender este producto.");
      break;
    case StockLevel::healthy:
      tips << QStringLiteral("Stock saludable: ") + QuantityText::format(a) + QStringLiteral(" disponibles.");
      break;
    case StockLevel::low:
      tips << QStringLiteral("Te quedan ") + QuantityText::format(a) + QStringLiteral(" de un mínimo de ") +
                  QuantityText::format(m) + QStringLiteral(": considera reponer pronto.");
      break;
  }
  if (inventory.stockDamaged > 0) {
    const double total = a + inventory.stockDamaged;
    // Damaged units are counted on top of the available ones: 8 available and 2 damaged make a
    // total of 10 and a share of 20 %. The test on the total covers a negative available stock
    // that cancels out the damaged units; the share is then 0 instead of a division by zero or a
    // negative percentage.
    const int share = total > 0 ? static_cast<int>(std::round(inventory.stockDamaged / total * 100.0)) : 0;
    tips << QuantityText::format(inventory.stockDamaged) + QStringLiteral(" dañadas (") + QString::number(share) +
                QStringLiteral("% del total): revísalas o registra la baja.");
  }
  if (m <= 0) tips << QStringLiteral("Sin nivel de alerta: define uno para recibir avisos a tiempo.");
  return tips;
}

// Members are initialised in the order the class declares them, and `refresh_` comes before
// `scroll_`. The scroll area therefore has to be given the member: the parameter has been moved
// from by then. Swapping the two declarations would pass on a callable that is not yet
// constructed.
ProductInventoryView::ProductInventoryView(RefreshScrollArea::Action refresh, std::function<void()> modifyStock,
                                           QWidget* parent)
    : QWidget(parent),
      refresh_(std::move(refresh)),
      modifyStock_(std::move(modifyStock)),
      scroll_(new RefreshScrollArea(refresh_, this)) {
  setObjectName(QStringLiteral("product-inventory"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(scroll_);
}

// The branches are tried in order and the first match wins: a product without stock control gets
// its own face even if the state holds figures. Figures count only when the state is about this
// very product, so another product's stock is not drawn under this name.
void ProductInventoryView::render(const StockedProduct& product, const ProductInventoryState& state, bool loadsStock,
                                  const std::optional<QString>& normalizedRole) {
  // Kept for resizeEvent(), which has no other source for these arguments.
  product_ = product;
  state_ = state;
  loadsStock_ = loadsStock;
  role_ = normalizedRole;
  const bool forProduct = state.holdsProduct(product.id);
  const bool hasFigures = forProduct && state.inventory.has_value();
  QWidget* next = nullptr;
  if (!product.tracksStock) {
    face_ = Face::disabled;
    next = messagePanel(kDisabledIcon, ColorRole::onSurfaceVariant, QStringLiteral("Control de inventario desactivado"),
                        QStringLiteral("Este producto no utiliza control de inventario."), 440,
                        QStringLiteral("InventoryDisabledFace"));
  } else if ((!forProduct && loadsStock) || (forProduct && state.isLoading && !hasFigures)) {
    // Two cases lead here: the state is still about another product while the page is going to
    // load this one, or the first load is running. A reload with figures already on hand does not
    // match, so the content stays on screen meanwhile.
    face_ = Face::loading;
    next = InventorySectionFaces::loading(QStringLiteral("InventoryLoadingFace"));
  } else if (forProduct && state.hasError() && !hasFigures) {
    // Only a failed load that left no figures ends here; with figures on hand the content face
    // stays. hasError() is true only for a set, non-blank text, which makes reading `*state.error`
    // below valid.
    face_ = Face::error;
    next = messagePanel(MaterialIcons::error, kRed, QStringLiteral("No se pudo cargar el inventario"), *state.error,
                        440, QStringLiteral("InventoryErrorFace"));
    InventorySectionFaces::addRetry(next, QStringLiteral("InventoryRetry"), scroll_);
  } else if (!hasFigures) {
    // Reached when a load ended with neither figures nor an error, and also when the state is
    // about another product and `loadsStock` is false, so no loading is announced.
    face_ = Face::empty;
    next = messagePanel(
        MaterialIcons::inventory2, kBlue, QStringLiteral("Sin inventario disponible"),
        QStringLiteral("El producto utiliza control de inventario, pero todavía no tiene información de stock "
                       "asociada."),
        440, QStringLiteral("InventoryEmptyFace"));
  } else {
    face_ = Face::content;
    next = buildContent(product, state, normalizedRole);
  }
  InventorySectionFaces::show(scroll_, next, face_ == Face::content);
}

// Only the arrangement of the figure cards depends on the width, so other faces are left alone. A
// rebuild happens just when the width changes sides of the breakpoint; buildContent() then updates
// `wideCards_`, and further resizing on the same side does nothing.
void ProductInventoryView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (face_ != Face::content || !product_ || !state_) return;
  if ((width() >= Breakpoints::kNarrowPage) != wideCards_) {
    // Copied first because render() takes references and writes to `product_` and `state_` itself;
    // its arguments should not be the members it is assigning.
    const StockedProduct product = *product_;
    const ProductInventoryState state = *state_;
    render(product, state, loadsStock_, role_);
  }
}

// Needs `state.inventory` to be set, as it is read without a check; render() calls this only after
// testing for it. The tree is built anew each time, so a change in the state means another render
// and not an update of single labels.
QWidget* ProductInventoryView::buildContent(const StockedProduct& product, const ProductInventoryState& state,
                                            const std::optional<QString>& normalizedRole) {
  const ProductInventory& inventory = *state.inventory;
  const double a = inventory.stockActual;
  const double m = inventory.stockAlert;
  const StockLevel level = levelOf(a, m);
  const ColorRole color = levelColor(level);

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("InventoryContent"));
  auto* column = new QVBoxLayout(content);
  const QMargins insets = AppSpacing::pageInsets();
  column->setContentsMargins(insets.left(), 16, insets.right(), insets.bottom());
  column->setSpacing(16);

  // Header card with the stock hero.
  QFrame* header = cardFrame(content);
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(20, 18, 20, 18);
  headerColumn->setSpacing(14);
  auto* top = new QHBoxLayout;
  top->addWidget(glyph(MaterialIcons::inventory, 24, kBlue, header, 48));
  top->addSpacing(8);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  names->addWidget(textLabel(QStringLiteral("Inventario"), {.style = TextStyle::title}, header));
  // A long name wraps: cut to a fixed width it pushed the card past a narrow window.
  QLabel* name = textLabel(product.name, {.style = TextStyle::note, .color = ColorRole::onSurfaceVariant}, header);
  name->setObjectName(QStringLiteral("InventoryProductName"));
  name->setWordWrap(true);
  names->addWidget(name);
  top->addLayout(names, 1);
  auto* status = new QHBoxLayout;
  status->setSpacing(4);
  // A healthy level keeps its status text in the neutral tone, while the large figure and the bar
  // still use green; low and empty stock colour all three.
  const ColorRole statusColor = level == StockLevel::healthy ? ColorRole::onSurfaceVariant : color;
  status->addWidget(glyph(level == StockLevel::healthy ? MaterialIcons::checkCircle : MaterialIcons::warningAmber, 16,
                          statusColor, header));
  QLabel* statusText = textLabel(
      levelText(level), {.style = TextStyle::note, .weight = TextWeight::semibold, .color = statusColor}, header);
  statusText->setObjectName(QStringLiteral("InventoryStatus"));
  status->addWidget(statusText);
  top->addLayout(status);
  headerColumn->addLayout(top);

  auto* hero = new QHBoxLayout;
  hero->setSpacing(8);
  // The hero figure stays at 40 px, far above the scale's largest step.
  QLabel* big = textLabel(QuantityText::format(a), {.color = color}, header);
  QFont heroFont = big->font();
  heroFont.setPixelSize(40);
  heroFont.setWeight(QFont::ExtraBold);
  big->setFont(heroFont);
  big->setObjectName(QStringLiteral("InventoryHeroFigure"));
  hero->addWidget(big, 0, Qt::AlignBottom);
  QLabel* available = textLabel(QStringLiteral("disponibles"),
                                {.weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, header);
  hero->addWidget(available, 0, Qt::AlignBottom);
  hero->addStretch(1);
  headerColumn->addLayout(hero);
  auto* bar = new StockLevelBar(header);
  const double scale = barScale(a, m);
  // Fill and marker are divided by the same scale, which makes them comparable on one track.
  // Negative stock gives an empty bar, and an alert of 0 or less gives no marker; the "Mínimo"
  // line below follows the same condition.
  bar->setLevel(std::max(a, 0.0) / scale, m > 0 ? std::optional<double>(std::max(m, 0.0) / scale) : std::nullopt, color);
  headerColumn->addWidget(bar);
  if (m > 0) {
    QLabel* minimum = textLabel(
        QStringLiteral("Mínimo ") + QuantityText::format(m),
        {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, header);
    minimum->setObjectName(QStringLiteral("InventoryMinimum"));
    headerColumn->addWidget(minimum);
  }
  // Taken out of `state` so that the builder below can capture it by value; `state` is a reference
  // of this call and should not be relied on whenever the builder runs.
  const bool operating = state.isOperating();
  auto* gate = new RoleGated([this, operating](QWidget* parent, bool allowed) -> QWidget* {
    // The builder has to return a widget in either case, so a role that is not allowed gets an
    // empty one.
    if (!allowed) return new QWidget(parent);
    auto* button = new QPushButton(QStringLiteral("Modificar existencias"), parent);
    button->setObjectName(QStringLiteral("InventoryModifyStock"));
    button->setProperty("variant", "filled");
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    // isOperating() covers adding, removing and adjusting, so while one of them runs the button
    // cannot open the form for another.
    button->setEnabled(!operating);
    if (operating) {
      // A push button paints its own text, so a layout set on it only places the ring, 16 px from
      // the left edge, where it stands in for the edit icon.
      auto* row = new QHBoxLayout(button);
      row->setContentsMargins(16, 0, 0, 0);
      row->addWidget(new ProgressRing(16, ColorRole::onAccent, button), 0, Qt::AlignLeft | Qt::AlignVCenter);
      row->addStretch(1);
    } else {
      button->setIcon(MaterialIcons::icon(MaterialIcons::edit, ColorRole::onAccent));
    }
    connect(button, &QPushButton::clicked, this, [this] {
      // Calling an empty std::function throws, hence the test.
      if (modifyStock_) modifyStock_();
    });
    return button;
  });
  gate->setSessionRole(normalizedRole);
  headerColumn->addWidget(gate);
  column->addWidget(header);

  // Four figure cards: one row from 700 px, a column below.
  struct Figure {
    QString label;
    double value;
    char16_t icon;
    ColorRole color;
    bool highlighted;
  };
  // Also true for empty stock when there is an alert level: stock 0 with alert 5 highlights the
  // first card in amber although the status reads as empty. Without an alert level nothing is
  // highlighted.
  const bool lowAgainstAlert = m > 0 && a <= m;
  // The position in this list fixes both the place of the card and its object name,
  // InventoryFigure0 to InventoryFigure3. The total is available plus damaged, so 8 and 2 show 10.
  const QList<Figure> figures{
      {QStringLiteral("Stock disponible"), a, MaterialIcons::inventory2, kBlue, lowAgainstAlert},
      {QStringLiteral("Stock dañado"), inventory.stockDamaged, kDamagedIcon, kRed, false},
      {QStringLiteral("Stock total"), a + inventory.stockDamaged, kTotalIcon, kGreen, false},
      {QStringLiteral("Nivel de alerta"), m, MaterialIcons::notifications, kAmber, false}};
  auto* cards = new QWidget(content);
  cards->setObjectName(QStringLiteral("InventoryFigureCards"));
  auto* grid = new QGridLayout(cards);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(12);
  // Measures the view, not the new content, which has no size yet. resizeEvent() makes the same
  // test against `wideCards_`, so the two conditions must stay alike.
  const bool wide = width() >= Breakpoints::kNarrowPage;
  wideCards_ = wide;
  for (int i = 0; i < figures.size(); ++i) {
    const Figure& item = figures[i];
    QFrame* box = cardFrame(cards);
    box->setObjectName(QStringLiteral("InventoryFigure%1").arg(i));
    box->setProperty("highlighted", item.highlighted);
    const ColorRole tone = item.highlighted ? kAmber : item.color;
    if (item.highlighted) {
      // The rule names the object because QLabel is itself a QFrame: a bare QFrame selector would
      // draw the border around the icon and the texts of the card as well.
      AppTheme::setThemedStyleSheet(box, QStringLiteral("QFrame#%1 { border: 2px solid @warning; border-radius: 16px; }")
                                             .arg(box->objectName()));
    }
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 14, 14, 14);
    row->addWidget(glyph(item.icon, 20, tone, box, 40));
    row->addSpacing(6);
    auto* figureColumn = new QVBoxLayout;
    figureColumn->setSpacing(0);
    QLabel* caption = textLabel(
        item.label, {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant},
        box);
    figureColumn->addWidget(caption);
    figureColumn->addWidget(textLabel(QuantityText::format(item.value),
                                      {.style = TextStyle::amount,
                                       .weight = TextWeight::heavy,
                                       .color = item.highlighted ? std::optional(kAmber) : std::nullopt},
                                      box));
    row->addLayout(figureColumn, 1);
    if (wide) {
      grid->addWidget(box, 0, i);
      // Equal stretch gives the four columns the same share of the spare width.
      grid->setColumnStretch(i, 1);
    } else {
      grid->addWidget(box, i, 0);
    }
  }
  column->addWidget(cards);

  // Tips.
  QLabel* tipsTitle = textLabel(
      QStringLiteral("CONSEJOS"),
      {.style = TextStyle::caption, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant}, content);
  column->addWidget(tipsTitle);
  QFrame* tipsCard = cardFrame(content);
  tipsCard->setObjectName(QStringLiteral("InventoryTips"));
  auto* tipsColumn = new QVBoxLayout(tipsCard);
  tipsColumn->setContentsMargins(16, 8, 16, 8);
  const QStringList tips = tipsOf(inventory);
  for (int i = 0; i < tips.size(); ++i) {
    // The first line takes the colour of the level. The damaged tip is recognised by the word
    // "dañadas" in its text, so rewording it in tipsOf() without changing this test would turn it
    // blue, like the missing-alert tip.
    ColorRole tone = kBlue;
    if (i == 0) tone = color;
    else if (tips[i].contains(QStringLiteral("dañadas"))) tone = kAmber;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 8);
    row->addWidget(glyph(kTipIcon, 18, tone, tipsCard, 34), 0, Qt::AlignTop);
    row->addSpacing(6);
    QLabel* line = textLabel(tips[i], {.style = TextStyle::note, .weight = TextWeight::medium}, tipsCard);
    line->setWordWrap(true);
    // Room for three wrapped lines and 4 px to spare: a line spacing of 16 allows 52 px, and text
    // beyond that is cut.
    line->setMaximumHeight(line->fontMetrics().lineSpacing() * 3 + 4);
    row->addWidget(line, 1);
    tipsColumn->addLayout(row);
    if (i + 1 < tips.size()) {
      auto* divider = new QFrame(tipsCard);
      divider->setFixedHeight(1);
      AppTheme::setThemedStyleSheet(divider, QStringLiteral("background: @divider; border: none;"));
      tipsColumn->addWidget(divider);
    }
  }
  column->addWidget(tipsCard);

  // Shown beneath the figures rather than in their place, since a failed stock operation does not
  // make them unavailable. The test ensures that the text is set and not blank.
  if (state.hasOperationError()) {
    auto* errorCard = new ErrorCard(QMargins(14, 12, 14, 12), content);
    errorCard->setObjectName(QStringLiteral("InventoryOperationError"));
    setTextStyle(errorCard->textLabel(), TextStyle::note, TextWeight::semibold);
    errorCard->setText(*state.operationError);
    column->addWidget(errorCard);
  }
  // Takes up the spare height, so the cards stay at the top when the viewport is taller than they
  // are.
  column->addStretch(1);
  return content;
}

}  // namespace tallora
