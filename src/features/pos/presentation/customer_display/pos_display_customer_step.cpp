/*
 * Builds the display's first step: a progress bar on top and, below it, either a promotional area
 * while no customer is chosen or a greeting with the customer's details. The free functions each
 * return a finished piece without a parent, and the layout or scroll area it is put in takes
 * ownership. build() picks the pieces from the state and the window's size, and fadeInMs() tells
 * which state changes deserve a fade. Colours are passed down to each piece and written into its
 * style sheet or kept for painting, so a change of theme needs the pieces built again.
 */
#include "features/pos/presentation/customer_display/pos_display_customer_step.h"

#include "presentation/theme/colors.h"
#include "presentation/widgets/progress_ring.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {
namespace {

enum class ProgressState { active, completed, pending };

// A round badge of 40 beside its label.
QWidget* progressStep(int number, const QString& text, ProgressState state, const PosDisplayColors& colors) {
  auto* step = new QWidget;
  auto* row = new QHBoxLayout(step);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // Active and completed badges share the accent fill; what sets them apart is the number or
  // check, and the weight of the label.
  const bool filled = state != ProgressState::pending;
  auto* badge = state == ProgressState::completed
                    ? pos_display::icon(pos_display::kCheckIcon, 22, colors.onFill)
                    : pos_display::label(QString::number(number), 16, filled ? colors.onFill : colors.muted, true);
  badge->setObjectName(QStringLiteral("progressBadge"));
  badge->setFixedSize(40, 40);
  badge->setAlignment(Qt::AlignCenter);
  // Added after the helper's own sheet, so this background replaces its transparent one. The
  // radius is half the fixed size of 40, which makes the badge round.
  badge->setStyleSheet(badge->styleSheet() + QStringLiteral("background: %1; border-radius: 20px;")
                                                 .arg(cssColor(filled ? colors.accent : colors.pending)));
  row->addWidget(badge);
  row->addWidget(pos_display::label(text, 16, state == ProgressState::active ? colors.text : colors.muted,
                                    state == ProgressState::active));
  return step;
}

// Sets only a least width; the real one comes from the stretch the row gives it.
QFrame* connector(const PosDisplayColors& colors) {
  auto* bar = new QFrame;
  bar->setFixedHeight(3);
  bar->setMinimumWidth(24);
  bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(cssColor(colors.pending)));
  return bar;
}

// Three steps joined by connectors that share the rest of the width: 1 "Cliente" active.
QWidget* purchaseProgress(const PosDisplayColors& colors) {
  auto* progress = new QWidget;
  progress->setObjectName(QStringLiteral("purchaseProgress"));
  progress->setMaximumWidth(900);
  auto* row = new QHBoxLayout(progress);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);
  row->addWidget(progressStep(1, QStringLiteral("Cliente"), ProgressState::active, colors));
  // Both connectors have a stretch of 1 and the steps have none, so the two lines take equal
  // shares of the spare width.
  row->addWidget(connector(colors), 1);
  row->addWidget(progressStep(2, QStringLiteral("Compra"), ProgressState::pending, colors));
  row->addWidget(connector(colors), 1);
  row->addWidget(progressStep(3, QStringLiteral("Listo"), ProgressState::pending, colors));
  return progress;
}

// The promotional area: a 16:9 gradient with a faint circle, a play icon and the product's name.
class PromotionalArea final : public QWidget {
 public:
  // Keeps its own copy of the colours, since painting happens long after the caller's are gone.
  // The stretches above and below hold the texts in the middle at any height.
  PromotionalArea(const PosDisplayColors& colors, int maxHeight) : colors_(colors), limit_(maxHeight) {
    setMaximumHeight(maxHeight);
    setMinimumHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(pos_display::icon(pos_display::kPlayIcon, 56, colors.accent), 0, Qt::AlignHCenter);
    auto* name = pos_display::label(QStringLiteral("Tallora"), 40, colors.text, true);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    auto* caption = pos_display::label(QStringLiteral("Contenido promocional"), 16, colors.muted);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    column->addStretch(1);
  }
  QSize sizeHint() const override { return {900, limit_}; }

 protected:
  // 16:9 of the width, never taller than the card allows.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // With a limit of 460, a width of 640 allows 360, a width of 900 would allow 506 and is held
    // to 460, and a width of 240 would allow 135 and is raised to the minimum of 160. The value
    // depends on the width alone, so the resize this sets off computes the same height and the
    // layout settles.
    setMaximumHeight(qMax(minimumHeight(), qMin(limit_, width() * 9 / 16)));
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // Half a pixel in, so the one-pixel border drawn on the same outline below falls on whole
    // pixels.
    clip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    painter.setClipPath(clip);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    QColor tint = colors_.accent;
    tint.setAlphaF(colors_.dark ? 0.22 : 0.12);
    gradient.setColorAt(0, tint);
    gradient.setColorAt(1, colors_.card);
    // The solid card goes first because the gradient starts from a translucent tint, which would
    // otherwise blend with whatever lies behind the widget.
    painter.fillRect(rect(), colors_.card);
    painter.fillRect(rect(), gradient);
    QColor circle = colors_.accent;
    circle.setAlphaF(0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    // Centred on the top right corner, so only a quarter of the circle falls inside: at a height
    // of 450 its radius is 300.
    const int radius = height() * 2 / 3;
    painter.drawEllipse(QPoint(width(), 0), radius, radius);
    // The border runs along the clip's edge; with the clip still on, the outer half of its stroke
    // would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(colors_.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
  }

 private:
  PosDisplayColors colors_;
  int limit_;
};

QWidget* waitingCustomer(const PosDisplayColors& colors, bool compact) {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("waitingCustomer"));
  view->setMaximumWidth(900);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  column->addStretch(1);
  // Four shares of the height against one for each stretch around it. Once the area reaches its
  // maximum height, the stretches take the rest and keep the group centred.
  column->addWidget(new PromotionalArea(colors, compact ? 320 : 460), 4);
  auto* waiting = new QHBoxLayout;
  waiting->addStretch(1);
  waiting->addWidget(new ProgressRing(18, colors.accent));
  waiting->addWidget(pos_display::label(QStringLiteral("Esperando cliente"), 16, colors.muted));
  waiting->addStretch(1);
  column->addLayout(waiting);
  column->addStretch(1);
  return view;
}

// Returns the scroll area around the view, not the view itself, so a window too low for the
// greeting and the card scrolls instead of squeezing them.
QWidget* selectedCustomer(const PosCustomerDisplayState& state, const PosDisplayColors& colors, bool compact) {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("selectedCustomer"));
  view->setMaximumWidth(820);
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(compact ? 10 : 16);
  column->addStretch(1);

  const int avatarSize = compact ? 96 : 124;
  // The letters are two fifths of the circle: 38 pixels in 96, 49 in 124. A missing name goes in
  // as an empty string, for which initials() has its own letter.
  auto* avatar = pos_display::label(pos_display::initials(state.customerName.value_or(QString())), avatarSize * 2 / 5,
                                    colors.accent, true);
  avatar->setObjectName(QStringLiteral("customerAvatar"));
  avatar->setFixedSize(avatarSize, avatarSize);
  avatar->setAlignment(Qt::AlignCenter);
  QColor tint = colors.accent;
  tint.setAlphaF(colors.dark ? 0.22 : 0.12);
  // Half the avatar's size as radius gives a circle: 48 for 96, 62 for 124.
  avatar->setStyleSheet(avatar->styleSheet() + QStringLiteral("background: %1; border-radius: %2px;")
                                                   .arg(cssColor(tint))
                                                   .arg(avatarSize / 2));
  column->addWidget(avatar, 0, Qt::AlignHCenter);

  auto* hello = pos_display::label(QStringLiteral("¡Hola!"), compact ? 22 : 26, colors.muted);
  hello->setAlignment(Qt::AlignCenter);
  column->addWidget(hello);
  auto* name = pos_display::label(state.customerName.value_or(QStringLiteral("Cliente")), compact ? 34 : 44,
                                  colors.text, true);
  name->setObjectName(QStringLiteral("customerName"));
  name->setAlignment(Qt::AlignCenter);
  name->setWordWrap(true);
  // Two lines of the font set above, plus a little slack, so a very long name can't push the card
  // and the closing line away. It has to follow the creation of the label, which sets that font.
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
  column->addWidget(name);

  // The card depends on the identification alone: a type without a number shows nothing, while a
  // number without a type shows a card with one line.
  if (state.customerIdentification) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("customerInformation"));
    card->setMinimumWidth(360);
    card->setMaximumWidth(520);
    // Selected by object name so that the border and background stay on the card; a bare rule
    // would reach the labels inside it as well. A renamed object needs the same name here.
    card->setStyleSheet(QStringLiteral("#customerInformation { background: %1; border: 1px solid %2; border-radius: 16px; }")
                            .arg(cssColor(colors.card), cssColor(colors.border)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);
    row->addWidget(pos_display::icon(pos_display::kBadgeIcon, 28, colors.accent));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (state.customerIdentificationType) {
      auto* type = pos_display::label(state.customerIdentificationType->toUpper(), 12, colors.muted, true);
      type->setObjectName(QStringLiteral("identificationType"));
      // Starts from the label's own font, so the size and weight given above survive the added
      // spacing.
      QFont font = type->font();
      font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
      type->setFont(font);
      texts->addWidget(type);
    }
    auto* identification = pos_display::label(*state.customerIdentification, 20, colors.text, true);
    identification->setObjectName(QStringLiteral("identification"));
    texts->addWidget(identification);
    row->addLayout(texts, 1);
    row->addWidget(pos_display::icon(pos_display::kCheckCircle, 26, colors.success));
    column->addWidget(card, 0, Qt::AlignHCenter);
  }

  auto* ready = new QHBoxLayout;
  ready->addStretch(1);
  auto* dot = new QLabel;
  dot->setFixedSize(10, 10);
  dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(cssColor(colors.accent)));
  ready->addWidget(dot);
  ready->addWidget(pos_display::label(QStringLiteral("Todo listo para comenzar tu compra"), 16, colors.muted));
  ready->addStretch(1);
  column->addLayout(ready);
  column->addStretch(1);

  auto* scroll = new QScrollArea;
  // The view grows with the viewport instead of staying at its size hint, which gives its
  // stretches room to centre the content vertically. Beyond its maximum width of 820, the
  // alignment below centres it horizontally.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  scroll->setAlignment(Qt::AlignHCenter);
  // The scroll area owns the view from here on.
  scroll->setWidget(view);
  return scroll;
}

// `widget` centred in a row, as wide as the row allows up to its maximum width.
QHBoxLayout* centeredRow(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  // Lets the widget take all the width on offer, while its vertical policy stays as it was.
  widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
  // 1000 shares against 1 on each side give the widget nearly the whole row until it meets its
  // maximum width; the rest is then split between the sides. With a maximum of 900 in a row of
  // 1400, 250 stay free on each side.
  row->addWidget(widget, 1000);
  row->addStretch(1);
  return row;
}

}  // namespace

PosDisplayCustomerStep::PosDisplayCustomerStep(PosCustomerDisplayState state, QWidget* parent)
    : PosDisplayStep(QStringLiteral("customer"), std::move(state), parent) {
  // Called here and not left to the base constructor, during which a virtual call would not yet
  // reach this class's build().
  rebuild();
}

// A fade is for a change of view: a customer chosen or removed, or one identification replaced by
// another. A new name under the same identification gives 0, and so does a differing
// identification while neither state has a customer.
int PosDisplayCustomerStep::fadeInMs(const PosCustomerDisplayState& previous,
                                     const PosCustomerDisplayState& next) const {
  const bool otherView = previous.hasCustomer != next.hasCustomer ||
                         (next.hasCustomer && previous.customerIdentification != next.customerIdentification);
  return otherView ? 350 : 0;
}

void PosDisplayCustomerStep::build(QVBoxLayout* layout, const PosDisplayColors& colors) {
  const bool small = compact();
  // The side margins follow the width and the vertical ones the compact form, each on its own: a
  // wide but compact window gets 64 at the sides and 24 above and below.
  const int side = wide() ? 64 : 32;
  const int vertical = small ? 24 : 40;
  layout->setContentsMargins(side, vertical, side, vertical);
  layout->setSpacing(0);
  layout->addLayout(centeredRow(purchaseProgress(colors)));
  layout->addSpacing(small ? 28 : 48);
  if (state().hasCustomer) {
    // Added directly, since the scroll area centres its own content; the waiting view has a
    // maximum width and needs centeredRow() for that. In both cases the stretch of 1 hands over
    // the height left under the progress bar.
    layout->addWidget(selectedCustomer(state(), colors, small), 1);
  } else {
    layout->addLayout(centeredRow(waitingCustomer(colors, small)), 1);
  }
}

}  // namespace tallora
