/*
 * Builds a card as a column of title, subtitle and a two-page stack, and paints the rounded
 * surface behind them. Page 0 of the stack is the caller's content and page 1 the empty notice;
 * switching, querying and fetching the content all rely on that order.
 */
#include "features/analytics/presentation/widgets/analytics_card.h"

#include "features/analytics/presentation/widgets/analytics_ui.h"
#include "presentation/theme/text_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tallora {
namespace {

QWidget* emptyBlock(QWidget* parent) {
  auto* block = new QWidget(parent);
  // The stack's minimum size covers both of its pages, so the area below the titles keeps at least
  // this height even while the content is shown.
  block->setFixedHeight(200);
  auto* column = new QVBoxLayout(block);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(6);
  column->addWidget(AnalyticsUi::icon(AnalyticsUi::kStatistics, 38, ColorRole::onSurfaceVariant, block), 0, Qt::AlignHCenter);
  column->addWidget(textLabel(QStringLiteral("Aún no hay datos para mostrar"), {.weight = TextWeight::bold}, block), 0,
                    Qt::AlignHCenter);
  column->addWidget(
      textLabel(QStringLiteral("Los resultados aparecerán con la primera venta."),
                {.style = TextStyle::overline, .weight = TextWeight::regular, .color = ColorRole::onSurfaceVariant},
                block),
      0, Qt::AlignHCenter);
  return block;
}

}  // namespace

AnalyticsCard::AnalyticsCard(const QString& title, const QString& subtitle, QWidget* content, QWidget* parent)
    : QFrame(parent),
      title_(textLabel(title, {.style = TextStyle::subtitle, .weight = TextWeight::heavy}, this)),
      subtitle_(textLabel(
          subtitle, {.style = TextStyle::overline, .weight = TextWeight::regular, .color = ColorRole::onSurfaceVariant},
          this)),
      stack_(new QStackedLayout()),
      empty_(emptyBlock(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 18, 18, 18);
  column->setSpacing(0);
  column->addWidget(title_);
  column->addSpacing(2);
  column->addWidget(subtitle_);
  column->addSpacing(16);
  // The card becomes the content's parent and so deletes it; the caller must not.
  content->setParent(this);
  // The order of these two calls fixes the page numbers. The first page added becomes the current
  // one, so a new card shows its content until setEmpty(true) is called.
  stack_->addWidget(content);
  stack_->addWidget(empty_);
  column->addLayout(stack_);
}

void AnalyticsCard::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

void AnalyticsCard::setEmpty(bool empty) { stack_->setCurrentIndex(empty ? 1 : 0); }

bool AnalyticsCard::isEmpty() const { return stack_->currentIndex() == 1; }

QString AnalyticsCard::title() const { return title_->text(); }

QString AnalyticsCard::subtitle() const { return subtitle_->text(); }

// Page 0 is returned whichever page is showing, so the content can be reached while the card is
// empty.
QWidget* AnalyticsCard::content() const { return stack_->widget(0); }

// The QFrame painting is not called, so no frame style appears. The colour is asked for at each
// paint, and the corners outside the rounded path are left unpainted.
void AnalyticsCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 18, 18);
  painter.fillPath(path, AnalyticsUi::cardColour(this));
}

}  // namespace tallora
