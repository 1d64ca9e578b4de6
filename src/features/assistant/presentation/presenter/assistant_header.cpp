/*
 * Lays out the avatar, title, status line and new-conversation button in one row, and colours them
 * from the theme. The setters store or forward what they are given; those for status and listening
 * return early when nothing changed. A change of listening state and a palette change both end in
 * restyle, which derives the colours and the status weight from listening_ and the current theme.
 */
#include "features/assistant/presentation/presenter/assistant_header.h"

#include "features/assistant/presentation/widgets/assistant_avatar.h"
#include "features/assistant/presentation/widgets/assistant_icon_button.h"
#include "features/assistant/presentation/widgets/assistant_icons.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/elided_label.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantHeader::AssistantHeader(QString title, std::function<void()> onNewConversation, QWidget* parent)
    : QWidget(parent), statusFade_(new QVariantAnimation(this)) {
  setObjectName(u"AssistantHeader"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 8, 10);
  row->setSpacing(12);

  avatar_ = new AssistantAvatar(38, 20, this);
  row->addWidget(avatar_);
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  title_ = new ElidedLabel(title, this);
  title_->setObjectName(u"AssistantHeaderTitle"_s);
  QFont titleFont = textFont(TextStyle::subtitle, std::nullopt, title_->font());
  titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.25);
  title_->setFont(titleFont);
  column->addWidget(title_);
  status_ = new ElidedLabel(QString(), this);
  status_->setObjectName(u"AssistantHeaderStatus"_s);
  // The status label takes ownership of the effect, which multiplies the opacity of its text
  // without touching the palette that restyle sets.
  auto* fade = new QGraphicsOpacityEffect(status_);
  status_->setGraphicsEffect(fade);
  statusFade_->setDuration(180);
  statusFade_->setEasingCurve(QEasingCurve::OutCubic);
  statusFade_->setStartValue(0.0);
  statusFade_->setEndValue(1.0);
  // The effect is also the connection's context, so the lambda is never called with a dangling
  // pointer once the label has deleted it.
  connect(statusFade_, &QVariantAnimation::valueChanged, fade,
          [fade](const QVariant& value) { fade->setOpacity(value.toDouble()); });
  column->addWidget(status_);
  // The stretch gives the text column all the spare width, which keeps the button at the far edge
  // and lets long texts elide.
  row->addLayout(column, 1);

  action_ = new AssistantIconButton(44, 21, this);
  action_->setObjectName(u"AssistantNewConversation"_s);
  action_->setGlyph(AssistantIcons::newConversation, u"Nueva conversación"_s);
  connect(action_, &QAbstractButton::clicked, this, [onNewConversation = std::move(onNewConversation)] {
    // Calling an empty std::function throws, so a header built without an action ignores the
    // click.
    if (onNewConversation) onNewConversation();
  });
  row->addWidget(action_);
  restyle();
}

// The whole text, even where the label shows it shortened.
QString AssistantHeader::status() const { return status_->fullText(); }

void AssistantHeader::setStatus(const QString& status) {
  // Compared with the full text, not the elided one. Without this, setting the same status again
  // would restart the fade and make the line blink.
  if (status == status_->fullText()) return;
  status_->setFullText(status);
  // Starts again from 0 if a fade is still running. While the header is hidden the text changes
  // without animation.
  if (isVisible()) statusFade_->start();
}

void AssistantHeader::setListening(bool listening) {
  if (listening == listening_) return;
  listening_ = listening;
  avatar_->setHighlighted(listening);
  restyle();
}

// Busy: the action is off (and dim); a click does nothing.
void AssistantHeader::setBusy(bool busy) { action_->setEnabled(!busy); }

void AssistantHeader::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // restyle sets palettes on the child widgets and not on the header itself, so it does not bring
  // this event about again.
  if (event->type() == QEvent::PaletteChange) restyle();
}

void AssistantHeader::restyle() {
  // Looked up on each call, since the theme may have changed since the last one.
  const AppThemeData& theme = AppTheme::themeOf(this);
  QPalette titlePalette = title_->palette();
  titlePalette.setColor(QPalette::WindowText, roleColor(ColorRole::onSurface, theme));
  title_->setPalette(titlePalette);
  // Listening shows in the status line twice, as a heavier weight and as the accent colour; both
  // go back when listening_ turns false.
  setTextStyle(status_, TextStyle::caption, listening_ ? TextWeight::semibold : TextWeight::regular);
  QPalette statusPalette = status_->palette();
  statusPalette.setColor(QPalette::WindowText, listening_ ? roleColor(ColorRole::accentText, theme)
                                                          : roleColor(ColorRole::onSurfaceVariant, theme));
  status_->setPalette(statusPalette);
  QColor faded = roleColor(ColorRole::onSurface, theme);
  // The second look keeps the hue of the first at 38 % opacity, so it follows the theme as well.
  faded.setAlphaF(0.38f);
  action_->setLooks({Qt::transparent, roleColor(ColorRole::onSurface, theme)}, {Qt::transparent, faded}, 0.55);
}

}  // namespace tallora
