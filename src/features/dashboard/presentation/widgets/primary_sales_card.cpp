/*
 * Builds the day's sales block from one summary, which is read in the constructor and not kept.
 * The narrow flag picks one of two bodies: the narrow one ends in an early return, so the code
 * after it serves the wide card alone. Both share the surface, the amount label and a decoration
 * painted by hand at the right. The labels whose text depends on the summary are also collected in
 * a list as they are made, and texts() reads them back from it.
 */
#include "features/dashboard/presentation/widgets/primary_sales_card.h"

#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/artwork_colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/amount_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kWallet = 0xe850;
constexpr ColorRole kGreen = ColorRole::authorized;
constexpr ColorRole kRed = ColorRole::refused;
constexpr int kAmountSize = 34;

// Two overlapping tilted cards, the front one with a receipt icon (and a word).
class ReceiptDecoration : public QWidget {
 public:
  // An empty word is allowed: the front card then shows the icon alone, in the middle.
  ReceiptDecoration(const QString& word, QWidget* parent) : QWidget(parent), word_(word) {
    setFixedSize(128, 118);
    // Mouse events pass through to the widget beneath, so the drawing takes no clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0, 0, 70, 88);
    // Both cards turn around this point, 10 px right of the widget's centre, instead of around the
    // top left corner.
    painter.translate(width() / 2.0 + 10, height() / 2.0);
    // The pivot is saved untilted. Without the matching restore, the front card's -8 degrees would
    // add to the back card's 12 and to its offset.
    painter.save();
    painter.rotate(12);
    // Applied after the rotation, so the shift runs along the tilted axes. The 70 x 88 card moves
    // by (-27, -44), which puts its centre 8 px right of the pivot; the front card moves by (-43,
    // -44) and sits 8 px left of it.
    painter.translate(-card.width() / 2 + 8, -card.height() / 2);
    QColor back = AppTheme::accent();
    back.setAlpha(60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRoundedRect(card, 14, 14);
    painter.restore();
    painter.rotate(-8);
    painter.translate(-card.width() / 2 - 8, -card.height() / 2);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setStops(BrandGradient::receipt());
    painter.setBrush(fill);
    painter.drawRoundedRect(card, 14, 14);
    // A word costs the icon 24 px of height. After the insets the icon box is 36 x 44 without a
    // word and 36 x 20 with one, the latter moved down 6 px to span 28 to 48, clear of the word at
    // 58 to 78.
    const QRectF iconBox = word_.isEmpty() ? card : card.adjusted(0, 0, 0, -24);
    MaterialIcons::paint(painter, iconBox.adjusted(17, 22, -17, -22).translated(0, word_.isEmpty() ? 0 : 6),
                         MaterialIcons::receiptLong, roleColor(ColorRole::onAccent, this));
    if (!word_.isEmpty()) {
      QFont font = painter.font();
      font.setPixelSize(12);
      font.setWeight(QFont::Black);
      font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
      painter.setFont(font);
      painter.setPen(roleColor(ColorRole::onAccent, this));
      painter.drawText(QRectF(card.left(), card.bottom() - 30, card.width(), 20), Qt::AlignCenter, word_);
    }
  }

 private:
  QString word_;
};

}  // namespace

PrimarySalesCard::PrimarySalesCard(const DashboardSummary& summary, bool narrow, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("PrimarySalesCard"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The narrow band has no card surface: a bare widget takes its place, and the side margins below
  // drop to 0 with it.
  QWidget* surface = narrow ? new QWidget(this) : DashboardUi::card(this);
  outer->addWidget(surface);
  auto* row = new QHBoxLayout(surface);
  row->setContentsMargins(narrow ? 0 : 20, narrow ? 8 : 18, narrow ? 0 : 12, narrow ? 8 : 18);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  // The column takes the spare width; the decoration is added with stretch 0 and keeps its fixed
  // 128 px.
  row->addLayout(column, 1);
  // The amount has a size of its own, black, above the scale's heaviest
  // weight; a large one steps down to the card's width.
  QFont amountFont = textFont(TextStyle::amount);
  amountFont.setPixelSize(kAmountSize);
  amountFont.setWeight(QFont::Black);
  amount_ = new AmountLabel(DashboardFormat::money(summary.todaySales), amountFont, surface);
  amount_->setObjectName(QStringLiteral("TodaySales"));
  // The amount goes in first for both bodies, so it leads the list texts() returns.
  texts_ << amount_;
  if (narrow) {
    setFixedHeight(145);
    QLabel* caption = textLabel(QStringLiteral("VENTAS DE HOY"),
                                {.style = TextStyle::overline, .color = ColorRole::onSurfaceVariant}, surface);
    // font() gives a read-only reference, so the letter spacing is set on a copy and handed back.
    QFont spaced = caption->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    caption->setFont(spaced);
    column->addWidget(caption);
    column->addWidget(amount_);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // A count of 1 reads "1 comprobante"; 0 and 2 take the plural.
    QLabel* invoices = DashboardUi::pill(QString::number(summary.todayInvoices) +
                                             (summary.todayInvoices == 1 ? QStringLiteral(" comprobante")
                                                                         : QStringLiteral(" comprobantes")),
                                         ColorRole::accentText, surface);
    QLabel* ticket = textLabel(
        QStringLiteral("Ticket ") + DashboardFormat::money(summary.averageTicket),
        {.style = TextStyle::caption, .weight = TextWeight::medium, .color = ColorRole::onSurfaceVariant}, surface);
    // A large ticket breaks after "Ticket" rather than push the band past its width.
    ticket->setWordWrap(true);
    texts_ << invoices << ticket;
    line->addWidget(invoices);
    line->addWidget(ticket);
    line->addStretch(1);
    column->addLayout(line);
    column->addStretch(1);
    row->addWidget(new ReceiptDecoration(QStringLiteral("HOY"), surface), 0, Qt::AlignVCenter);
    return;
  }
  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  header->addWidget(DashboardUi::iconSquare(kWallet, ColorRole::accentText, 34, surface));
  header->addWidget(textLabel(QStringLiteral("Ventas de hoy"), {.style = TextStyle::emphasis}, surface));
  header->addStretch(1);
  column->addLayout(header);
  column->addSpacing(4);
  column->addWidget(amount_);
  const double growth = summary.salesChangePercent;
  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  // Text and colour come from the same growth value. Whether zero counts as positive is settled by
  // isPositiveGrowth, not here.
  QLabel* change = DashboardUi::pill(DashboardFormat::growth(growth),
                                     DashboardFormat::isPositiveGrowth(growth) ? kGreen : kRed, surface);
  change->setObjectName(QStringLiteral("SalesGrowth"));
  texts_ << change;
  line->addWidget(change);
  line->addWidget(textLabel(QStringLiteral("comparado con ayer"),
                            {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, surface));
  line->addStretch(1);
  column->addLayout(line);
  column->addStretch(1);
  row->addWidget(new ReceiptDecoration(QString(), surface), 0, Qt::AlignVCenter);
}

// Gives three texts for the narrow band and two for the wide card. Fixed captions such as
// "comparado con ayer" are not in the list.
QStringList PrimarySalesCard::texts() const {
  QStringList shown;
  for (const QLabel* label : texts_) shown << label->text();
  return shown;
}

}  // namespace tallora
