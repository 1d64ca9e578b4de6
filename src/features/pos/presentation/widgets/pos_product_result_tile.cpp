/*
 * Lays out one search result as a row with an icon, up to three lines of text, a price and a
 * chevron, and reports a left click on it. The constructor fills the labels through static
 * functions that turn a product into text, so the wording depends on the product alone. The child
 * labels let the mouse through, which leaves the press and release handlers of the tile to decide
 * what a click is.
 */
#include "features/pos/presentation/widgets/pos_product_result_tile.h"

#include "core/money/money_text.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kServiceGlyph = 0xf10c;  // miscellaneous_services

// Shortened with "…" where the room ends, never cut mid-letter; the price
// beside it keeps its own room.
ElidedLabel* elided(QWidget* parent) {
  auto* label = new ElidedLabel(QString(), parent);
  // Presses on the text must reach the tile, whose handlers make the click. Every other label in
  // the row is set the same way.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

PosProductResultTile::PosProductResultTile(const ProductSummary& product, QWidget* parent)
    : QWidget(parent),
      product_(product),
      icon_(new QLabel(this)),
      title_(elided(this)),
      primary_(elided(this)),
      secondary_(elided(this)),
      price_(new QLabel(this)) {
  // Styled by the results panel's sheet: one sheet for every tile.
  setObjectName(QStringLiteral("posResultTile"));
  setMinimumHeight(kMinimumHeight);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(12);

  const Kind kind = kindOf(product);
  icon_->setObjectName(QStringLiteral("posResultIcon"));
  icon_->setFixedSize(48, 48);
  icon_->setAlignment(Qt::AlignCenter);
  icon_->setFont(MaterialIcons::font(24));
  // The same kind chooses the icon here and the word in secondaryDetailOf(), so the two agree.
  icon_->setText(MaterialIcons::glyph(kind == Kind::service     ? kServiceGlyph
                                      : kind == Kind::inventory ? MaterialIcons::inventory2
                                                                : MaterialIcons::shoppingBag));
  icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(icon_, 0, Qt::AlignVCenter);

  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  title_->setObjectName(QStringLiteral("posResultTitle"));
  primary_->setObjectName(QStringLiteral("posResultDetail"));
  secondary_->setObjectName(QStringLiteral("posResultDetail"));
  setTextStyle(title_, TextStyle::body, TextWeight::semibold);
  for (QLabel* detail : {primary_, secondary_}) setTextStyle(detail, TextStyle::caption);
  // The stretch above and the one below keep the lines centred in the row when one or both details
  // are hidden.
  text->addStretch();
  text->addWidget(title_);
  text->addWidget(primary_);
  text->addWidget(secondary_);
  text->addStretch();
  // The text takes all the width left over, so a long name is shortened before the price loses
  // room.
  layout->addLayout(text, 1);

  price_->setObjectName(QStringLiteral("posResultPrice"));
  setTextStyle(price_, TextStyle::emphasis, TextWeight::bold);
  price_->setAttribute(Qt::WA_TransparentForMouseEvents);
  price_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(price_, 0, Qt::AlignVCenter);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), this);
  chevron->setObjectName(QStringLiteral("posResultChevron"));
  chevron->setFont(MaterialIcons::font(20));
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(chevron, 0, Qt::AlignVCenter);

  title_->setFullText(titleOf(product));
  primary_->setFullText(primaryDetailOf(product));
  // An empty detail is hidden rather than left blank, so it takes no height in the column.
  primary_->setVisible(!primary_->fullText().isEmpty());
  secondary_->setFullText(secondaryDetailOf(product));
  secondary_->setVisible(!secondary_->fullText().isEmpty());
  price_->setText(priceOf(product));
}

QString PosProductResultTile::titleOf(const ProductSummary& product) {
  const QString name = product.name.trimmed();
  // A name made only of spaces counts as missing, so the row still has something to read.
  return name.isEmpty() ? QStringLiteral("Producto") : name;
}

QString PosProductResultTile::primaryDetailOf(const ProductSummary& product) {
  QStringList pieces;
  const QString main = product.codeMain.trimmed();
  const QString auxiliary = product.codeAuxiliar.trimmed();
  // Only one code is shown: the auxiliary one stands in when there is no main code. Main code
  // "A-1" with unit "caja" gives "A-1 · caja"; with no code the unit stands alone, and with
  // neither the result is empty.
  if (!main.isEmpty()) {
    pieces << main;
  } else if (!auxiliary.isEmpty()) {
    pieces << auxiliary;
  }
  if (!product.unit.trimmed().isEmpty()) pieces << product.unit.trimmed();
  return pieces.join(QStringLiteral(" · "));
}

QString PosProductResultTile::secondaryDetailOf(const ProductSummary& product) {
  const QString category = product.categoryName.trimmed();
  // With no category and neither flag set, the line would say just "Producto", which tells
  // nothing, so it is left out. A service without a category still gives "Servicio", and a plain
  // product in "Bebidas" gives "Producto · Bebidas".
  if (category.isEmpty() && !product.service && !product.inventory) return {};
  const Kind kind = kindOf(product);
  QStringList pieces{kind == Kind::service     ? QStringLiteral("Servicio")
                     : kind == Kind::inventory ? QStringLiteral("Inventario")
                                               : QStringLiteral("Producto")};
  if (!category.isEmpty()) pieces << category;
  return pieces.join(QStringLiteral(" · "));
}

// The line break puts the tax note under the amount in the same label, so price() returns both
// lines as one text.
QString PosProductResultTile::priceOf(const ProductSummary& product) {
  // The price a sale line carries: before taxes, which the quote adds.
  return MoneyText::plain(product.basePrice) + QStringLiteral("\nsin impuestos");
}

PosProductResultTile::Kind PosProductResultTile::kindOf(const ProductSummary& product) {
  // Service is tested first, so a product with both flags set is shown as a service.
  if (product.service) return Kind::service;
  return product.inventory ? Kind::inventory : Kind::product;
}

// These return the whole text, even where the label on screen is shortened with "…".
QString PosProductResultTile::title() const { return title_->fullText(); }
QString PosProductResultTile::primaryDetail() const { return primary_->fullText(); }
QString PosProductResultTile::secondaryDetail() const { return secondary_->fullText(); }
QString PosProductResultTile::price() const { return price_->text(); }

void PosProductResultTile::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // QWidget's own handler would ignore the press and pass it to the list behind. Accepting it
    // makes this tile the one that gets the matching release.
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void PosProductResultTile::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Letting go outside the tile cancels the click, as with a button. The signal comes last because
  // its receiver may rebuild the list this tile belongs to.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace tallora
