/*
 * Shows the customer that the purchase is done: a header, then a body with a check mark, thanks
 * and, where the state has them, total, receipt number and customer. One animation runs from 0 to
 * 1 and drives both the check's scale and the body's opacity. showEvent starts it once, and build,
 * which makes new widgets from the current state, gives them the start or the end look by the
 * animation's progress and stores them in check_ and body_ for the animation to reach.
 */
#include "features/pos/presentation/customer_display/pos_completed_step.h"

#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/amount_label.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tallora {
namespace {

// The big green check, drawn at the animation's scale.
class ScalingCheck final : public QWidget {
 public:
  ScalingCheck(QColor color, QColor onFill, int side, QWidget* parent = nullptr)
      : QWidget(parent), color_(std::move(color)), onFill_(std::move(onFill)) {
    setFixedSize(side, side);
  }
  void setScale(qreal scale) {
    scale_ = scale;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // Drawn for 150 px and scaled to the side it was given.
    const qreal side = scale_ * width() / 150.0;
    // At scale 1 a side of 80 gives 80 / 150, about 0.53, so the disc's radius of 54 is drawn as
    // 28.8 px.
    painter.scale(side, side);
    QColor halo = color_;
    halo.setAlphaF(0.15);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    // The elastic overshoot would carry the halo past the widget's edge, cut
    // square: it stops at the edge.
    const qreal haloRadius = scale_ > 0 ? qMin(72.0, 75.0 / scale_) : 72.0;
    // At scale 1.25 the radius is min(72, 60) = 60, which the painter enlarges back to half the
    // widget's side. At scale 0, where the animation starts, there is no division.
    painter.drawEllipse(QPointF(0, 0), haloRadius, haloRadius);
    painter.setBrush(color_);
    painter.drawEllipse(QPointF(0, 0), 54, 54);
    MaterialIcons::paint(painter, QRectF(-36, -36, 72, 72), pos_display::kCheckIcon, onFill_);
  }

 private:
  QColor color_;
  QColor onFill_;
  qreal scale_ = 1;
};

}  // namespace

PosCompletedStep::PosCompletedStep(PosCustomerDisplayState state, QWidget* parent)
    : PosDisplayStep(QStringLiteral("completed"), std::move(state), parent), animation_(new QVariantAnimation(this)) {
  animation_->setDuration(kAnimationMs);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  // The value runs linearly, and each part bends it by its own curve. The casts hold because build
  // puts a ScalingCheck in check_ and an opacity effect on body_.
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    const qreal t = value.toReal();
    if (check_) static_cast<ScalingCheck*>(check_)->setScale(QEasingCurve(QEasingCurve::OutElastic).valueForProgress(t));
    if (body_) {
      auto* fade = static_cast<QGraphicsOpacityEffect*>(body_->graphicsEffect());
      // The fade is done at 70 % of the run: t = 0.35 gives progress 0.5 and an opacity of 0.875.
      // Past 0.7, qMin holds the progress at 1.
      if (fade) fade->setOpacity(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(qMin(1.0, t / 0.7)));
    }
  });
  // build reads animation_, so the content is made only once the animation exists.
  rebuild();
}

// A finished animation is stopped too, but its time stands at the end, so a later show does not
// play it again.
void PosCompletedStep::showEvent(QShowEvent* event) {
  PosDisplayStep::showEvent(event);
  // Plays once, when the step first comes on screen.
  if (animation_->state() == QAbstractAnimation::Stopped && animation_->currentTime() == 0) animation_->start();
}

void PosCompletedStep::build(QVBoxLayout* layout, const PosDisplayColors& colors) {
  const PosCustomerDisplayState& current = state();
  // Stopped with time gone by means it has run to its end. Widgets built after that get no more
  // ticks and must start in the final look; those built during the run start at 0 and take the
  // next tick's value.
  const bool played = animation_->state() == QAbstractAnimation::Stopped && animation_->currentTime() > 0;
  const int side = wide() ? 48 : 24;
  layout->setContentsMargins(side, compact() ? 24 : 40, side, compact() ? 24 : 40);
  layout->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  // Clear of the window's close button in the top corner.
  header->setContentsMargins(0, 0, wide() ? 0 : 28, 0);
  auto* badge = pos_display::icon(pos_display::kCheckIcon, 18, colors.onFill);
  badge->setFixedSize(28, 28);
  badge->setStyleSheet(badge->styleSheet() +
                       QStringLiteral("background: %1; border-radius: 14px;").arg(cssColor(colors.success)));
  header->addWidget(badge);
  header->addWidget(pos_display::label(QStringLiteral("Compra completada"), 18, colors.success, true));
  header->addStretch(1);
  header->addWidget(pos_display::label(QStringLiteral("3 de 3"), 15, colors.muted, true));
  layout->addLayout(header);

  auto* body = new QWidget;
  body->setMaximumWidth(820);
  auto* column = new QVBoxLayout(body);
  // A short window takes the smaller sizes and gaps, so every line keeps its
  // room down to the window's least height.
  const bool small = compact();
  column->setSpacing(small ? 8 : 12);
  auto* check = new ScalingCheck(colors.success, colors.onFill, small ? 80 : 150);
  check->setScale(played ? 1.0 : 0.0);
  column->addWidget(check, 0, Qt::AlignHCenter);
  auto* thanks = pos_display::label(QStringLiteral("¡Gracias por tu compra!"), small ? 32 : 44, colors.text, true);
  thanks->setAlignment(Qt::AlignCenter);
  // A narrow window breaks the words over lines; none is cut.
  thanks->setWordWrap(true);
  column->addWidget(thanks);
  for (const char* line : {"Tu compra fue procesada correctamente.", "Recibirás el ticket de tu venta."}) {
    auto* text = pos_display::label(QString::fromUtf8(line), 18, colors.muted);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
  }
  column->addSpacing(small ? 6 : 14);
  // The total the cashier's quote or invoice gave, or none: a subtotal or a
  // $0.00 is not what the customer paid.
  if (current.total) {
    auto* caption = pos_display::label(QStringLiteral("TOTAL"), 14, colors.muted, true);
    QFont spaced = caption->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    caption->setFont(spaced);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    auto* amount = pos_display::amount(pos_display::money(*current.total), small ? 44 : 60, colors.success);
    amount->setObjectName(QStringLiteral("completedTotal"));
    amount->setAlignment(Qt::AlignCenter);
    column->addWidget(amount);
  }
  if (current.hasInvoiceSequential()) {
    // Only this copy turns translucent; the text keeps the full colour.
    QColor tint = colors.success;
    tint.setAlphaF(colors.dark ? 0.22 : 0.12);
    auto* receipt = pos_display::label(QStringLiteral("Comprobante ") + *current.invoiceSequential, 16, colors.success,
                                       true);
    receipt->setObjectName(QStringLiteral("invoiceSequential"));
    receipt->setStyleSheet(receipt->styleSheet() + QStringLiteral("background: %1; border-radius: 12px; padding: 6px 14px;")
                                                       .arg(cssColor(tint)));
    column->addWidget(receipt, 0, Qt::AlignHCenter);
  }
  if (current.hasCustomer) {
    auto* name = pos_display::label(current.customerName.value_or(QString()), 20, colors.text);
    name->setObjectName(QStringLiteral("completedCustomer"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    column->addWidget(name);
  }
  // The effect covers the whole body, so the check fades in while it grows; the header lies
  // outside and shows at once.
  auto* fade = new QGraphicsOpacityEffect(body);
  fade->setOpacity(played ? 1.0 : 0.0);
  body->setGraphicsEffect(fade);
  // Set on every build, so that the next tick moves these widgets and not the ones before.
  check_ = check;
  body_ = body;

  layout->addStretch(1);
  layout->addWidget(body, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace tallora
