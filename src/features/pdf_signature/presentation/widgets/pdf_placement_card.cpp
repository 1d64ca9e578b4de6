/*
 * Shows the signature's page and position on a sliding face with two action buttons behind it.
 * `offset_` is the one measure of how far the face is open: a drag writes it directly, the
 * `slide_` animation writes it step by step, and `place()` turns it into geometry. `setState`
 * refreshes the texts and decides whether the second button signs or shares, without moving the
 * face.
 */
#include "features/pdf_signature/presentation/widgets/pdf_placement_card.h"

#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

QPushButton* revealedAction(const QString& name, const QString& text, char16_t icon, QWidget* parent) {
  auto* button = new QPushButton(MaterialIcons::icon(icon, ColorRole::onAccent), text, parent);
  button->setObjectName(name);
  // Expanding both ways lets the two buttons fill the panel's height and share its width.
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

PdfPlacementCard::PdfPlacementCard(Actions actions, QWidget* parent) : QFrame(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("PdfPlacementCard"));
  setFixedHeight(72);
  actionsPanel_ = new QWidget(this);
  auto* row = new QHBoxLayout(actionsPanel_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  move_ = revealedAction(QStringLiteral("PlacementCardMove"), QStringLiteral("Mover aquí"), PdfSignatureGlyphs::move, actionsPanel_);
  second_ = revealedAction(QStringLiteral("PlacementCardSecond"), QStringLiteral("Firmar"), PdfSignatureGlyphs::draw, actionsPanel_);
  for (QPushButton* action : {move_, second_}) setTextStyle(action, TextStyle::caption, TextWeight::semibold);
  AppTheme::setThemedStyleSheet(
      actionsPanel_,
      QStringLiteral("QPushButton { color: @onAccent; border: none; border-radius: 0; }"
                     "QPushButton#PlacementCardMove { background: @accent; }"
                     "QPushButton#PlacementCardSecond { background: @tileGreen; border-top-right-radius: 14px;"
                     " border-bottom-right-radius: 14px; }"));
  row->addWidget(move_);
  row->addWidget(second_);

  // Created after the actions panel, so it is stacked above it and hides the buttons while closed.
  face_ = new QFrame(this);
  face_->setObjectName(QStringLiteral("PlacementCardFace"));
  AppTheme::setThemedStyleSheet(face_, QStringLiteral("#PlacementCardFace { background: @surfaceLow;"
                                                      " border: 1px solid @outlineVariant; border-radius: 14px; }"));
  auto* content = new QHBoxLayout(face_);
  content->setContentsMargins(14, 10, 14, 10);
  content->setSpacing(12);
  // A glyph, not a picture: it takes the theme the card shows, also after a switch.
  auto* icon = new QLabel(MaterialIcons::glyph(PdfSignatureGlyphs::draw), face_);
  icon->setFont(MaterialIcons::font(24));
  setTextColor(icon, ColorRole::accentText);
  content->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(face_);
  setTextStyle(title_, TextStyle::caption, TextWeight::bold);
  line_ = new QLabel(face_);
  line_->setProperty("textRole", "muted");
  texts->addWidget(title_);
  texts->addWidget(line_);
  content->addLayout(texts, 1);

  slide_ = new QVariantAnimation(this);
  slide_->setDuration(200);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  // Each animation step goes through `offset_`, so a press in mid-slide finds the face where it is
  // seen.
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    offset_ = value.toDouble();
    place();
  });
  connect(move_, &QPushButton::clicked, this, [this] {
    // This only starts the closing slide; the callback runs at once, not when the slide has ended.
    setRevealed(false);
    if (actions_.moveHere) actions_.moveHere();
  });
  connect(second_, &QPushButton::clicked, this, [this] {
    setRevealed(false);
    // Chosen at the click from the same flag that sets the button's text, so the label and the
    // action agree. An action left unset does nothing.
    const std::function<void()>& action = signed_ ? actions_.share : actions_.sign;
    if (action) action();
  });
}

void PdfPlacementCard::setState(const PdfSignatureState& state) {
  signed_ = state.phase == PdfSignaturePhase::signed_;
  second_->setText(signed_ ? QStringLiteral("Compartir") : QStringLiteral("Firmar"));
  second_->setIcon(MaterialIcons::icon(signed_ ? PdfSignatureGlyphs::share : PdfSignatureGlyphs::draw, ColorRole::onAccent));
  // The second button is already up to date here; without a placement only the two texts are
  // replaced by a hint.
  if (!state.placement) {
    title_->setText(QStringLiteral("Sin colocación"));
    line_->setText(QStringLiteral("Activa el modo colocación en el visor."));
    return;
  }
  // Without a document the count falls back to 1, so the title still reads as a whole.
  const int pages = state.document ? state.document->pageCount : 1;
  title_->setText(QStringLiteral("Firma · Pág %1 de %2").arg(state.placement->page).arg(pages));
  // The placement holds fractions of the page, shown as rounded percentages: x 0.254 and y 0.5
  // read "25%, 50%".
  line_->setText(QStringLiteral("Posición %1%, %2% · desliza para más acciones")
                     .arg(std::lround(state.placement->x * 100))
                     .arg(std::lround(state.placement->y * 100)));
}

QString PdfPlacementCard::title() const { return title_->text(); }
QString PdfPlacementCard::line() const { return line_->text(); }

// A card with no width yet counts as closed, which avoids a division by zero.
double PdfPlacementCard::revealed() const { return actionsWidth() > 0 ? offset_ / actionsWidth() : 0; }

void PdfPlacementCard::setRevealed(bool open) { slideTo(open ? actionsWidth() : 0); }

// Starts from the current offset, so a slide that interrupts another, or follows a drag, does not
// jump.
void PdfPlacementCard::slideTo(double offset) {
  slide_->stop();
  slide_->setStartValue(offset_);
  slide_->setEndValue(offset);
  slide_->start();
}

void PdfPlacementCard::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A narrower card has a narrower panel: fully open at 400 px the offset is 220, and at 300 px it
  // is cut to 165.
  offset_ = std::min(offset_, actionsWidth());
  place();
}

void PdfPlacementCard::place() {
  const int actions = int(std::round(actionsWidth()));
  // The panel stays fixed at the right edge; only the face moves, to negative x as it opens.
  actionsPanel_->setGeometry(width() - actions, 0, actions, height());
  face_->setGeometry(-int(std::round(offset_)), 0, width(), height());
}

void PdfPlacementCard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Stops a running slide, which would otherwise keep overwriting the offset under the finger.
  slide_->stop();
  dragging_ = true;
  pressX_ = event->position().x();
  pressOffset_ = offset_;
}

void PdfPlacementCard::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  // Moving left raises the offset. On a 400 px card, a press at x 300 dragged to 180 gives 120;
  // the clamp keeps it between 0 and 220.
  offset_ = std::clamp(pressOffset_ - (event->position().x() - pressX_), 0.0, actionsWidth());
  place();
}

void PdfPlacementCard::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  // Past half of the actions it opens in full, else it closes.
  setRevealed(offset_ > actionsWidth() / 2);
}

}  // namespace tallora
