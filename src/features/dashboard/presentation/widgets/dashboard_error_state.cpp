/*
 * Builds a column of icon, title, message and retry button once in the constructor; after that
 * `setMessage` changes the text, and a click calls the function given at construction.
 */
#include "features/dashboard/presentation/widgets/dashboard_error_state.h"

#include "features/dashboard/presentation/widgets/dashboard_ui.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/centred_wrapped_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

DashboardErrorState::DashboardErrorState(std::function<void()> onRetry, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DashboardErrorState"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  // One part of the spare height above and two below set the block higher than the middle: 300 px
  // spare splits into 100 and 200.
  column->addStretch(1);
  QLabel* icon = DashboardUi::text(MaterialIcons::glyph(MaterialIcons::cloudOff), 56, QFont::Normal, true, this);
  // The glyph is a character of the icon font, so the label needs that font in place of the text
  // one.
  icon->setFont(MaterialIcons::font(56));
  column->addWidget(icon, 0, Qt::AlignHCenter);
  column->addWidget(DashboardUi::text(QStringLiteral("No pudimos cargar el resumen"), 20, QFont::Black, false, this), 0,
                    Qt::AlignHCenter);
  message_ = DashboardUi::text(QString(), 14, QFont::Normal, true, this);
  message_->setObjectName(QStringLiteral("DashboardErrorMessage"));
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  message_->setMaximumWidth(460);
  // Room for three lines and 2 px over, so a long failure text can't push the button away: a line
  // spacing of 18 gives 56.
  message_->setMaximumHeight(message_->fontMetrics().lineSpacing() * 3 + 2);
  column->addLayout(centredWrappedText(message_));
  retry_ = new QPushButton(QStringLiteral("Reintentar"), this);
  retry_->setProperty("variant", "filled");
  retry_->setIcon(MaterialIcons::icon(MaterialIcons::refresh, Qt::white));
  retry_->setMinimumHeight(40);
  // `onRetry` must hold a callable, because it is called without a check.
  connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch(2);
}

void DashboardErrorState::setMessage(const QString& message) { message_->setText(message); }

QString DashboardErrorState::message() const { return message_->text(); }

}  // namespace tallora
