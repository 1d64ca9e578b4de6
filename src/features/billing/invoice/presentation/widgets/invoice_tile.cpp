/*
 * Draws one row of the invoice list and the round status mark that leads it. The constructor fills
 * the row from a summary and puts either the avatar or a checkbox in the leading slot, so one of
 * the two pointers stays null for the tile's life. A change of the checkbox leaves as
 * toggleRequested with the invoice's id; the tile keeps no picked state beyond the box itself. The
 * colours painted here are looked up by role at each paint, and the divider is painted by the tile
 * as well.
 */
#include "features/billing/invoice/presentation/widgets/invoice_tile.h"

#include "core/money/money_text.h"
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/billing/invoice/presentation/state/invoice_status.h"
#include "features/billing/invoice/presentation/widgets/invoice_status_colors.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/elided_label.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kBoxChecked = 0xe834;
constexpr char16_t kBoxBlank = 0xe835;

// The tile's checkbox, drawn as the app's checkbox glyph in the theme's
// colours (the platform's box reads white on white in the dark theme); the
// whole slot answers a click.
class TileCheckBox final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 26 px glyph box is centred in whatever size the widget has: in the tile's 42 px slot it
    // moves by 21 - 13 = 8 each way.
    const QRectF box(QPointF(0, 0), QSizeF(26, 26));
    MaterialIcons::paint(painter, box.translated(QRectF(rect()).center() - box.center()),
                         isChecked() ? kBoxChecked : kBoxBlank,
                         roleColor(isChecked() ? ColorRole::accentText : ColorRole::onSurfaceVariant, this));
  }
  bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace

InvoiceStatusAvatar::InvoiceStatusAvatar(const QString& status, QWidget* parent) : QWidget(parent), status_(status) {
  setObjectName(QStringLiteral("InvoiceStatusAvatar"));
  setFixedSize(kDiameter, kDiameter);
  const QString label = QStringLiteral("Estado: ") + invoice_status::listLabel(status);
  setAccessibleName(label);
  setToolTip(label);
}

void InvoiceStatusAvatar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorRole colour = invoiceStatusRole(invoice_status::listTone(status_));
  painter.setPen(Qt::NoPen);
  painter.setBrush(roleColor(softRoleOf(colour), this));
  painter.drawEllipse(QRectF(0, 0, kDiameter, kDiameter));
  MaterialIcons::paint(painter, QRectF(11, 11, 20, 20), MaterialIcons::receipt, roleColor(colour, this));
  // The dot sits on the circle's lower right, its ring cut out of the tint.
  const QRectF dot(kDiameter - kDot, kDiameter - kDot, kDot, kDot);
  painter.setBrush(roleColor(colour, this));
  painter.setPen(QPen(roleColor(ColorRole::surfaceLowest, this), 2));
  // Half of the 2 px pen falls outside the ellipse, so the rectangle shrinks by 1 on each side;
  // the ring then ends at the widget's edge instead of being clipped.
  painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
}

QString InvoiceTile::dateText(const QDateTime& emission) {
  // Today is judged by the local date: at UTC-5, 02:00 UTC on the 5th is 21:00 on the 4th. The
  // fixed locale gives the month's name in Spanish whatever the machine's language.
  const QDateTime local = emission.toLocalTime();
  if (local.date() == QDate::currentDate()) return local.toString(QStringLiteral("HH:mm"));
  return QLocale(QStringLiteral("es_EC")).toString(local, QStringLiteral("dd MMM HH:mm"));
}

InvoiceTile::InvoiceTile(const InvoiceSummary& row, std::optional<bool> picked, QWidget* parent)
    : QWidget(parent), id_(row.id) {
  setObjectName(QStringLiteral("InvoiceTile"));
  setFixedHeight(kHeight);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 10, 16, 10);
  // 72 - 16 - 42 = 14: left margin, leading slot and this gap add up to kTextInset, so the texts
  // start where the divider does.
  line->setSpacing(kTextInset - 16 - InvoiceStatusAvatar::kDiameter);
  // Tests whether a value is present, not whether it is true: false still means a checkbox, an
  // unticked one.
  if (picked) {
    check_ = new TileCheckBox(this);
    check_->setObjectName(QStringLiteral("InvoiceTileCheck"));
    check_->setChecked(*picked);
    check_->setAccessibleName(QStringLiteral("Seleccionar factura"));
    // The box sits where the avatar was, so the texts do not move.
    check_->setFixedSize(InvoiceStatusAvatar::kDiameter, InvoiceStatusAvatar::kDiameter);
    check_->setCursor(Qt::PointingHandCursor);
    // Connected after setChecked, since that call emits toggled too and a tile built as picked
    // would ask the list to toggle it.
    connect(check_, &QCheckBox::toggled, this, [this] { emit toggleRequested(id_); });
    line->addWidget(check_);
  } else {
    avatar_ = new InvoiceStatusAvatar(row.status, this);
    line->addWidget(avatar_);
  }

  auto* who = new QVBoxLayout;
  who->setSpacing(2);
  // A missing name and a blank one both end up empty here and get the fallback.
  const QString name = row.customerName.value_or(QString()).trimmed();
  name_ = new ElidedLabel(name.isEmpty() ? QStringLiteral("Consumidor final") : name, this);
  name_->setObjectName(QStringLiteral("InvoiceTileName"));
  QFont bold = name_->font();
  bold.setBold(true);
  name_->setFont(bold);
  number_ = new ElidedLabel(QStringLiteral("Factura ") + (row.sequential.isEmpty()
                                                               ? QStringLiteral("pendiente")
                                                               : InvoiceNumber::display(row.sequential, row.accessKey)),
                            this);
  number_->setObjectName(QStringLiteral("InvoiceTileNumber"));
  number_->setProperty("textRole", "cardSubtitle");
  who->addStretch(1);
  who->addWidget(name_);
  who->addWidget(number_);
  who->addStretch(1);
  line->addLayout(who, 1);

  auto* amounts = new QVBoxLayout;
  amounts->setSpacing(2);
  total_ = new QLabel(MoneyText::format(row.totalValue), this);
  total_->setObjectName(QStringLiteral("InvoiceTileTotal"));
  QFont heavy = total_->font();
  heavy.setWeight(QFont::ExtraBold);
  total_->setFont(heavy);
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  date_ = new QLabel(dateText(row.emissionDate), this);
  date_->setObjectName(QStringLiteral("InvoiceTileDate"));
  date_->setProperty("textRole", "cardSubtitle");
  date_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  amounts->addStretch(1);
  amounts->addWidget(total_);
  amounts->addWidget(date_);
  amounts->addStretch(1);
  line->addLayout(amounts);
}

void InvoiceTile::setDivided(bool divided) {
  divided_ = divided;
  update();
}

void InvoiceTile::paintEvent(QPaintEvent*) {
  if (!divided_) return;
  QPainter painter(this);
  // The last pixel row, y = 67 in a tile of 68, from the texts to the right edge, past the
  // layout's margin.
  painter.fillRect(QRect(kTextInset, height() - 1, width() - kTextInset, 1), roleColor(ColorRole::divider, this));
}

}  // namespace tallora
