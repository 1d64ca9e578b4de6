/*
 * Builds the shell of a user form and shows it over a window. A derived form adds its fields to
 * body(), gives the error box its place with placeError, and has setError and setSaving to show
 * how its submit() is going. The close and cancel buttons only emit closeRequested; present
 * connects that signal to the sheet or dialog it opens, so the form need not know which one holds
 * it.
 */
#include "features/users/presentation/widgets/user_form_frame.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora {

// The initialisers run in the order of the fields, so error_ exists before errorText_ takes it as
// its parent. body_ starts without a parent and gets one when it joins the column.
UserFormFrame::UserFormFrame(char16_t icon, const QString& title, const QString& subtitle, const QString& submitText,
                             int maxWidth, QWidget* parent)
    : QFrame(parent),
      maxWidth_(maxWidth),
      body_(new QVBoxLayout),
      error_(new QFrame(this)),
      errorText_(new QLabel(error_)),
      cancel_(new QPushButton(QStringLiteral("Cancelar"), this)),
      submit_(new QPushButton(submitText, this)),
      submitIcon_(icon) {
  setObjectName(QStringLiteral("UserForm"));
  setMaximumWidth(maxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(14);

  auto* header = new QHBoxLayout;
  header->setSpacing(12);
  auto* tile = new QLabel(MaterialIcons::glyph(icon), this);
  tile->setFont(MaterialIcons::font(26));
  tile->setFixedSize(52, 52);
  tile->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(tile, QStringLiteral("background: @accent; color: @onAccent; border-radius: 14px;"));
  header->addWidget(tile);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  QLabel* titleLabel = textLabel(title, {TextStyle::headline, TextWeight::heavy}, this);
  titleLabel->setObjectName(QStringLiteral("UserFormTitle"));
  QLabel* subtitleLabel = textLabel(subtitle, {TextStyle::body, std::nullopt, ColorRole::onSurfaceVariant}, this);
  subtitleLabel->setWordWrap(true);
  titles->addWidget(titleLabel);
  titles->addWidget(subtitleLabel);
  header->addLayout(titles, 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("UserFormClose"));
  close->setToolTip(QStringLiteral("Cerrar"));
  close->setText(MaterialIcons::glyph(MaterialIcons::close));
  close->setFont(MaterialIcons::font(20));
  close->setAutoRaise(true);
  close->setProperty("variant", "icon");
  header->addWidget(close, 0, Qt::AlignTop);
  column->addLayout(header);

  body_->setSpacing(12);
  column->addLayout(body_);

  error_->setObjectName(QStringLiteral("UserFormError"));
  AppTheme::setThemedStyleSheet(error_,
                                QStringLiteral("#UserFormError { background: @errorContainer; border-radius: 12px; }"
                                               " QLabel { color: @onErrorContainer; }"));
  auto* errorRow = new QHBoxLayout(error_);
  errorRow->setContentsMargins(12, 10, 12, 10);
  auto* errorIcon = new QLabel(MaterialIcons::glyph(MaterialIcons::errorOutline), error_);
  errorIcon->setFont(MaterialIcons::font(textPixelSize(TextStyle::caption)));
  errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
  errorText_->setObjectName(QStringLiteral("UserFormErrorText"));
  errorText_->setWordWrap(true);
  setTextStyle(errorText_, TextStyle::caption);
  errorRow->addWidget(errorText_, 1);
  // Hidden and still in no layout: a derived form has to call placeError before the box gets a
  // place among the fields.
  error_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  cancel_->setProperty("variant", "outlined");
  cancel_->setMinimumHeight(44);
  submit_->setObjectName(QStringLiteral("UserFormSubmit"));
  submit_->setProperty("variant", "filled");
  submit_->setMinimumHeight(44);
  submit_->setIcon(MaterialIcons::icon(icon, ColorRole::onAccent));
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(submit_, 2);
  column->addLayout(buttons);

  connect(close, &QToolButton::clicked, this, &UserFormFrame::closeRequested);
  connect(cancel_, &QPushButton::clicked, this, &UserFormFrame::closeRequested);
  // The lambda calls the virtual submit at click time, when the derived form is complete, although
  // the connection is made in this constructor.
  connect(submit_, &QPushButton::clicked, this, [this] { submit(); });
}

// isHidden tells whether the box itself was hidden, so the text can be read even while the form is
// not on screen, when isVisible would be false.
QString UserFormFrame::errorText() const { return error_->isHidden() ? QString() : errorText_->text(); }

QLabel* UserFormFrame::sectionTitle(const QString& text, QWidget* parent) {
  QLabel* title = textLabel(text, {TextStyle::caption, TextWeight::semibold, ColorRole::onSurfaceVariant}, parent);
  QFont font = title->font();
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
  title->setFont(font);
  return title;
}

void UserFormFrame::placeError(QWidget* above) {
  // Taken out first, so that the index is counted without the box: with A, box, B and B as
  // `above`, B moves to 1 and the box goes in at 2. On the first call there is nothing to remove.
  // A widget that is not in the body gives -1 + 1 = 0, the top.
  body_->removeWidget(error_);
  body_->insertWidget(above ? body_->indexOf(above) + 1 : body_->count(), error_);
}

void UserFormFrame::setError(const std::optional<QString>& message) {
  errorText_->setText(message.value_or(QString()));
  // An empty message still shows the box; only nullopt hides it.
  error_->setVisible(message.has_value());
}

void UserFormFrame::setSaving(bool saving) {
  cancel_->setEnabled(!saving);
  submit_->setEnabled(!saving);
  // The icon is dropped while saving and made anew from submitIcon_ afterwards.
  submit_->setIcon(saving ? QIcon() : MaterialIcons::icon(submitIcon_, ColorRole::onAccent));
}

// In both branches the scroll area takes ownership of `form`, so the caller must not delete it.
// The host's width is read once, on opening: a later resize does not turn a sheet into a dialog.
QCoro::Task<> UserFormFrame::present(QWidget* context, UserFormFrame* form) {
  QWidget* host = OverlayHost::of(context);
  if (host->width() < kNarrowWidth) {
    // Rounded down: a host 720 pixels high allows 662. A taller form scrolls.
    const int maxHeight = int(host->height() * 0.92);
    // Named before the await: a capturing lambda made inside the awaited call
    // is a temporary that GCC 12 destroys twice.
    AppBottomSheet::Builder builder = [form, maxHeight]() -> QWidget* {
      auto* background = new AssistantBackground(0.9);
      AssistantBackground::addScrollArea(background)->setWidget(form);
      background->setMaximumHeight(maxHeight);
      // With background as the context object, the connection ends when the sheet's content is
      // destroyed.
      QObject::connect(form, &UserFormFrame::closeRequested, background,
                       [background] { AppBottomSheet::close(background); });
      return background;
    };
    co_await AppBottomSheet::show(context, std::move(builder));
    co_return;
  }
  auto* background = new AssistantBackground(0.9);
  AssistantBackground::addScrollArea(background)->setWidget(form);
  auto* dialog = new BarrierDialog(host, background, true);
  dialog->setObjectName(QStringLiteral("UserFormDialog"));
  // The panel is 8 pixels taller than the form until it meets 86 % of the host. At 720 pixels that
  // cap is 619, so a form of 500 gets 508, and one of 700 gets 619 and scrolls.
  dialog->setPanelSize(form->maxWidth(), std::min(int(host->height() * 0.86), form->sizeHint().height() + 8));
  QObject::connect(form, &UserFormFrame::closeRequested, dialog, [dialog] { dialog->reject(); });
  co_await openUntilClosed(dialog);
}

}  // namespace tallora
