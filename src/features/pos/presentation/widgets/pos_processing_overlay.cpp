/*
 * Lays a translucent veil over its area with a centred column of indicator, texts, progress bar
 * and a warning, and consumes the mouse, wheel and key events that reach it. Size and stacking
 * order are left to whoever creates it. It starts hidden, and showing or hiding it also starts or
 * stops the two animated children, which follow their own show and hide events.
 */
#include "features/pos/presentation/widgets/pos_processing_overlay.h"

#include "features/pos/presentation/widgets/pos_processing_indicator.h"
#include "features/pos/presentation/widgets/pos_processing_progress.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tallora {

PosProcessingOverlay::PosProcessingOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PosProcessingOverlay"));
  // Key events go to the focus widget, so the overlay must be able to hold the focus for event()
  // to receive them.
  setFocusPolicy(Qt::StrongFocus);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(32, 24, 32, 24);
  auto* content = new QWidget(this);
  content->setMaximumWidth(380);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(new PosProcessingIndicator(content), 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* caption = textLabel(QStringLiteral("PROCESANDO"),
                            {.style = TextStyle::overline, .weight = TextWeight::heavy, .color = ColorRole::authorized},
                            content);
  // Changes a copy of the label's font, so the size and weight already set by textLabel stay and
  // only the letter spacing is added.
  QFont spaced = caption->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  caption->setFont(spaced);
  // The second and third labels are created right in the list, since nothing needs them after this
  // loop centres them, lets them wrap and adds them in reading order.
  for (QLabel* label :
       {caption, textLabel(QStringLiteral("Emitiendo factura"), {.style = TextStyle::headline, .weight = TextWeight::heavy},
                           content),
        textLabel(QStringLiteral("Estamos procesando la información de la factura."),
                  {.color = ColorRole::onSurfaceVariant}, content)}) {
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
  }
  column->addSpacing(6);
  auto* progress = new PosProcessingProgress(content);
  column->addWidget(progress);
  column->addSpacing(6);

  auto* security = new QWidget(content);
  auto* securityRow = new QHBoxLayout(security);
  securityRow->setContentsMargins(0, 0, 0, 0);
  securityRow->setSpacing(6);
  // This stretch and the one at the end of the row keep the lock and its text together in the
  // middle.
  securityRow->addStretch(1);
  auto* lock = new QLabel(MaterialIcons::glyph(MaterialIcons::lock), security);
  lock->setFont(MaterialIcons::font(textPixelSize(TextStyle::caption)));
  setTextColor(lock, ColorRole::onSurfaceVariant);
  securityRow->addWidget(lock);
  securityRow->addWidget(textLabel(QStringLiteral("No cierres la aplicación durante la emisión"),
                                   {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant}, security));
  securityRow->addStretch(1);
  column->addWidget(security);

  // Equal stretches above and below centre the column vertically at any height.
  outer->addStretch(1);
  outer->addWidget(content, 0, Qt::AlignHCenter);
  outer->addStretch(1);

  // An explicit hide keeps the overlay from appearing along with its parent; it takes a show() of
  // its own.
  hide();
}

// The sale stays faintly visible beneath the page colour.
void PosProcessingOverlay::paintEvent(QPaintEvent*) {
  // The window colour covers 88 %, so 12 % of what lies beneath still comes through.
  QColor veil = AppTheme::themeOf(this).palette.color(QPalette::Window);
  veil.setAlphaF(0.88f);
  QPainter(this).fillRect(rect(), veil);
}

// Handles input ahead of QWidget::event, so Tab does not move the focus out of the overlay either.
// Mouse events that the child labels ignore travel up to here and end here too.
bool PosProcessingOverlay::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Qt asks with this event before it fires a shortcut; accepting it turns the key into an
    // ordinary key press, which is swallowed as well.
    case QEvent::ShortcutOverride:
      event->accept();
      return true;
    default:
      // Everything else, such as painting, showing and resizing, must reach the base class or the
      // overlay would not work as a widget.
      return QWidget::event(event);
  }
}

}  // namespace tallora
