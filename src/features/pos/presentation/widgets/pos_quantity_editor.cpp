/*
 * Lays out the two buttons and the field as one box and turns clicks and arrow keys into the same
 * two request signals. Nothing here parses, checks or changes the number: code that receives a
 * request has to write the new text through field(). The enabled state of the minus button is the
 * one record of whether decrementing is allowed, and both the mouse and the keyboard path obey it.
 */
#include "features/pos/presentation/widgets/pos_quantity_editor.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace tallora {
namespace {

constexpr char16_t kRemoveGlyph = 0xe15b;  // remove

QToolButton* quantityButton(char16_t glyph, const QString& tooltip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("posQuantityButton"));
  button->setFont(MaterialIcons::font(22));
  button->setText(MaterialIcons::glyph(glyph));
  button->setToolTip(tooltip);
  button->setFixedSize(54, 54);
  // The focus stays in the field, so typing and Enter go on working.
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

PosQuantityEditor::PosQuantityEditor(QWidget* parent)
    : QFrame(parent),
      minus_(quantityButton(kRemoveGlyph, QStringLiteral("Disminuir"), this)),
      field_(new QLineEdit(this)),
      plus_(quantityButton(MaterialIcons::add, QStringLiteral("Aumentar"), this)) {
  setObjectName(QStringLiteral("posQuantityEditor"));
  setFixedHeight(54);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  field_->setObjectName(QStringLiteral("posQuantityField"));
  setTextStyle(field_, TextStyle::title);
  field_->setAlignment(Qt::AlignCenter);
  field_->setFrame(false);
  field_->installEventFilter(this);
  layout->addWidget(minus_);
  layout->addWidget(field_, 1);
  layout->addWidget(plus_);
  // The invalid rule matches a dynamic property of this frame, the same one isInvalid() reads. The
  // field and buttons are transparent so that the frame's fill and border show behind them.
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QFrame#posQuantityEditor { background: @fieldFill; border: 1px solid @outlineVariant; border-radius: 14px; }
QFrame#posQuantityEditor[invalid="true"] { border: 1.5px solid @error; }
QLineEdit#posQuantityField { background: transparent; border: none; color: @onSurface;
  selection-background-color: @accent; selection-color: @onAccent; }
QToolButton#posQuantityButton { color: @accent; background: transparent; border: none; border-radius: 14px; }
QToolButton#posQuantityButton:hover { background: @accentFaint; }
QToolButton#posQuantityButton:disabled { color: @onSurfaceDisabled; }
)"));
  connect(minus_, &QToolButton::clicked, this, &PosQuantityEditor::decrementRequested);
  connect(plus_, &QToolButton::clicked, this, &PosQuantityEditor::incrementRequested);
  // Also fires when code calls setText() with a different text, not just on typing, so a handler
  // that writes the field is entered again.
  connect(field_, &QLineEdit::textChanged, this, &PosQuantityEditor::textChanged);
}

void PosQuantityEditor::setCanDecrement(bool can) { minus_->setEnabled(can); }

void PosQuantityEditor::setInvalid(bool invalid) { setStyleFlag(this, "invalid", invalid); }

// Before the first setInvalid() the property does not exist, and the empty variant reads as false.
bool PosQuantityEditor::isInvalid() const { return property("invalid").toBool(); }

bool PosQuantityEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up) {
      emit incrementRequested();
      return true;
    }
    // A disabled button emits no click, but a key press would still get through, so the limit is
    // checked here. The key is consumed either way and never reaches the field.
    if (key == Qt::Key_Down) {
      if (minus_->isEnabled()) emit decrementRequested();
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace tallora
