/*
 * Shows the dashboard's shortcuts and opens the matching route when one is clicked. A static
 * function settles which shortcuts appear and in what order; the QuickActions constructor turns
 * each entry into a button, places it in a grid and connects its click to a push of that entry's
 * route. Two button classes paint themselves, one for each layout. The wide tile's hover look
 * hangs on a single progress value from 0 to 1, which the enter and leave events animate and
 * painting reads.
 */
#include "features/dashboard/presentation/widgets/quick_actions.h"

#include "core/permissions/role_visibility.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/painted_elision.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tallora {
namespace {

constexpr char16_t kAnalytics = 0xef3e;

// Replaces the alpha instead of multiplying it: 0.13 gives 13 % opacity whatever alpha the colour
// came with.
QColor tinted(const QColor& color, double alpha) {
  QColor tint(color);
  tint.setAlphaF(float(alpha));
  return tint;
}

// One narrow shortcut: its icon above its label on a rounded tint, 1.05 times
// as wide as high.
class MobileActionTile : public QAbstractButton {
 public:
  MobileActionTile(char16_t icon, const QString& label, ColorRole color, QWidget* parent)
      : QAbstractButton(parent), icon_(icon), color_(color) {
    setText(label);
    // The accessible name keeps the whole label, since the painted one may be elided.
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  bool hasHeightForWidth() const override { return true; }
  // The result is cut to whole pixels: a width of 80 gives 76.19, so 76.
  int heightForWidth(int width) const override { return int(width / 1.05); }
  QSize sizeHint() const override { return QSize(80, heightForWidth(80)); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QAbstractButton::resizeEvent(event);
    // The height is pinned again whenever the tile is resized. This can cause a second resize
    // event, but the width is then unchanged, so the same height is asked for and the chain ends.
    setFixedHeight(heightForWidth(width()));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor color = roleColor(color_, this);
    // QAbstractButton repaints itself on press and release, so reading isDown() here is enough to
    // show the press.
    painter.setBrush(tinted(color, isDown() ? 0.22 : 0.13));
    // The half pixel inset keeps the antialiased edge inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    // The icon takes 36 % of the height up to 30 px: a tile 76 px high gets 27.36 px, and the cap
    // holds from 84 px on.
    const double iconSize = std::min(30.0, height() * 0.36);
    MaterialIcons::paint(painter, QRectF((width() - iconSize) / 2, height() * 0.2, iconSize, iconSize), icon_, color);
    const QFont font = textFont(TextStyle::caption, TextWeight::semibold, this->font());
    painter.setFont(font);
    painter.setPen(roleColor(ColorRole::onSurface, this));
    // The label starts at 62 % of the height to stay below the icon: at 76 px the icon spans 15.2
    // to 42.6 and the label begins at 47.1.
    const QRectF textBox(4, height() * 0.62, width() - 8, QFontMetricsF(font).height());
    painter.drawText(textBox, Qt::AlignCenter, elideToPaint(this, QFontMetricsF(font), text(), textBox.width()));
  }

 private:
  char16_t icon_;
  ColorRole color_;
};

}  // namespace

DashboardActionTile::DashboardActionTile(char16_t icon, const QString& title, const QString& subtitle,
                                         ColorRole color, QWidget* parent)
    : QAbstractButton(parent), icon_(icon), subtitle_(subtitle), color_(color), animation_(new QVariantAnimation(this)) {
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  // The offsets in paintEvent count on this height. The painted box runs from 2 to 102, the icon
  // from 14 to 40 and the text block from 56 to 96; a lower tile would bring icon and text
  // together.
  setFixedHeight(104);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  animation_->setDuration(160);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  // The animation just moves progress_; the paint that update() asks for derives tint, scale and
  // arrow position from it.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    update();
  });
}

void DashboardActionTile::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  setHovered(true);
}

void DashboardActionTile::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setHovered(false);
}

void DashboardActionTile::setHovered(bool hovered) {
  // A repeated state must not restart a running animation.
  if (hovered == hovered_) return;
  hovered_ = hovered;
  // start() does nothing on a running animation, so it has to be stopped before it can turn round.
  animation_->stop();
  // Starts from where the tile stands now: if the pointer leaves at 0.4, the animation runs from
  // 0.4 to 0 without a jump, still over the full duration.
  animation_->setStartValue(progress_);
  animation_->setEndValue(hovered ? 1.0 : 0.0);
  animation_->start();
}

void DashboardActionTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Grows to 1.018 of its size around its centre while hovered.
  const double scale = 1.0 + 0.018 * progress_;
  const QPointF centre = QRectF(rect()).center();
  // Moving the centre to the origin, scaling and moving back keeps the centre in place. The
  // transform stays on the painter, so icon, texts and arrow grow with the box.
  painter.translate(centre);
  painter.scale(scale, scale);
  painter.translate(-centre);
  const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
  painter.setPen(Qt::NoPen);
  const QColor color = roleColor(color_, this);
  // The alpha runs from 0.11 at rest to 0.19 when fully hovered.
  painter.setBrush(tinted(color, 0.11 + 0.08 * progress_));
  painter.drawRoundedRect(box, 16, 16);
  MaterialIcons::paint(painter, QRectF(box.left() + 14, box.top() + 12, 26, 26), icon_, color);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QFont title = textFont(TextStyle::body, TextWeight::bold, font());
  const QFont caption = textFont(TextStyle::caption, std::nullopt, font());
  // This size also sets the hover shift: 0.22 of 18 is about 4 px, well inside the 14 px of
  // padding at the right.
  const double arrowSize = 18;
  // The width leaves out the padding on both sides, the arrow and a 6 px gap before it. A tile 300
  // px wide has a box of 296 and 244 left for the texts.
  const QRectF texts(box.left() + 14, box.bottom() - 46, box.width() - 28 - arrowSize - 6, 40);
  painter.setFont(title);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  const QFontMetricsF titleMetrics(title);
  // The title's box is as tall as its font's line and the subtitle starts 2 px under it, so a
  // larger title font pushes the subtitle down.
  painter.drawText(QRectF(texts.topLeft(), QSizeF(texts.width(), titleMetrics.height())), Qt::AlignLeft | Qt::AlignVCenter,
                   elideToPaint(this, titleMetrics, text(), texts.width()));
  painter.setFont(caption);
  painter.setPen(roleColor(ColorRole::onSurfaceVariant, theme));
  const QFontMetricsF captionMetrics(caption);
  painter.drawText(QRectF(texts.left(), texts.top() + titleMetrics.height() + 2, texts.width(), captionMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, elideToPaint(this, captionMetrics, subtitle_, texts.width()));
  // The arrow moves right by 0.22 of its width.
  const QRectF arrow(box.right() - 14 - arrowSize + 0.22 * arrowSize * progress_, box.bottom() - 14 - arrowSize,
                     arrowSize, arrowSize);
  MaterialIcons::paint(painter, arrow, MaterialIcons::arrowForward, color);
}

// The list order is the order on screen. The role matters for the wide layout alone; the narrow
// list returns before it is looked at.
QList<QuickActions::Shortcut> QuickActions::shortcuts(bool narrow, const QString& normalizedRole) {
  const Shortcut sell{MaterialIcons::pointOfSale, QStringLiteral("Facturar"), QStringLiteral("Nueva venta"),
                      ColorRole::accentText, QStringLiteral("invoice-create")};
  const Shortcut products{MaterialIcons::inventory2, QStringLiteral("Productos"), QStringLiteral("Inventario"),
                          ColorRole::authorized, QStringLiteral("products")};
  const Shortcut customers{MaterialIcons::people, QStringLiteral("Clientes"), QStringLiteral("Directorio"),
                           ColorRole::accentText, QStringLiteral("customers")};
  const Shortcut invoices{MaterialIcons::receipt, QStringLiteral("Facturas"), QStringLiteral("Comprobantes"),
                          ColorRole::warning, QStringLiteral("invoices")};
  const Shortcut analytics{kAnalytics, QStringLiteral("Analíticas"), QStringLiteral("Rendimiento"),
                           ColorRole::authorized, QStringLiteral("analytics")};
  // Not const, unlike the others, because the narrow layout shortens its title.
  Shortcut company{MaterialIcons::business, QStringLiteral("Mi empresa"), QStringLiteral("Configuración"),
                   ColorRole::pending, QStringLiteral("my-company")};
  if (narrow) {
    company.title = QStringLiteral("Empresa");
    return {sell, products, customers, company};
  }
  QList<Shortcut> list{sell, products, customers, invoices};
  // Analytics goes in before the company entry, which stays last. Without it five tiles remain,
  // and the company stands alone in the third row.
  if (RoleVisibility::canSeeAnalytics(normalizedRole)) list << analytics;
  list << company;
  return list;
}

QuickActions::QuickActions(bool narrow, const QString& normalizedRole, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("QuickActions"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  const QList<Shortcut> list = shortcuts(narrow, normalizedRole);
  if (narrow) {
    column->addWidget(textLabel(QStringLiteral("Accesos directos"),
                                {.style = TextStyle::emphasis, .weight = TextWeight::bold}, this));
    grid->setHorizontalSpacing(6);
  } else {
    grid->setSpacing(10);
  }
  // The four narrow entries fill exactly one row.
  const int columns = narrow ? 4 : 2;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const Shortcut& shortcut = list[i];
    // The two tile classes are unrelated pointer types to the conditional operator, so one side is
    // cast to their common base. The narrow tile takes no subtitle.
    QAbstractButton* button = narrow ? static_cast<QAbstractButton*>(
                                           new MobileActionTile(shortcut.icon, shortcut.title, shortcut.color, this))
                                     : new DashboardActionTile(shortcut.icon, shortcut.title, shortcut.subtitle,
                                                               shortcut.color, this);
    // The route is captured by copy: `shortcut` refers into a list that is gone when the
    // constructor ends, long before a click.
    connect(button, &QAbstractButton::clicked, this,
            [this, route = shortcut.route] { DashboardUi::push(this, route); });
    // Entry 3 lands in row 1, column 1 when wide, and in row 0, column 3 when narrow.
    grid->addWidget(button, int(i / columns), int(i % columns));
    buttons_ << button;
  }
  // Equal stretch factors share the spare width evenly between the columns.
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  column->addLayout(grid);
}

}  // namespace tallora
