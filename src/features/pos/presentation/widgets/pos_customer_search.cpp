/*
 * Turns typed text into search requests and keeps the box's controls in step with two flags,
 * whether a search is running and whether the text holds more than blanks. Text changes and
 * setBusy update the flags, and render alone turns them into the field's read-only state, the
 * trailing slot and the search button. Submitting only emits the request; the busy flag changes
 * through setBusy, so the owner has to set it and take it back.
 */
#include "features/pos/presentation/widgets/pos_customer_search.h"

#include "features/pos/presentation/widgets/pos_search_field_parts.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace tallora {

PosCustomerSearch::PosCustomerSearch(QWidget* parent)
    : QFrame(parent),
      field_(new CachedPlaceholderLineEdit(this)),
      clear_(new QToolButton(this)),
      spinner_(new ProgressRing(17, AppTheme::accent(), this)),
      search_(new QToolButton(this)),
      trailing_(new PosSearchTrailingSlot(this)),
      look_(new PosSearchBoxLook(this, field_, 14,
                                 [](const AppThemeData& theme) { return roleColor(ColorRole::surfaceLow, theme); })) {
  setObjectName(QStringLiteral("PosCustomerSearch"));
  setFixedHeight(48);
  // The box itself is painted: its focus look eases in and out.
  AppTheme::setThemedStyleSheet(this, QStringLiteral(R"(
QLineEdit#PosCustomerIdentification { background: transparent; border: none; padding: 0; }
QLabel#PosCustomerSearchIcon { color: @onSurfaceVariant; background: transparent; border: none; }
QToolButton#PosCustomerClear { background: @onSurfaceFaint; color: @onSurfaceVariant; border: none; border-radius: 10px; }
QToolButton#PosCustomerSearchButton { background: transparent; border: none; color: @accent; }
QToolButton#PosCustomerSearchButton:disabled { color: @onSurfaceDisabled; }
QFrame#PosCustomerSearchDivider { background: @outlineVariant; border: none; }
)"));

  auto* row = new QHBoxLayout(this);
  // No right margin: the search button reaches the box's edge.
  row->setContentsMargins(12, 0, 0, 0);
  row->setSpacing(8);
  auto* icon = new QLabel(MaterialIcons::glyph(MaterialIcons::badge), this);
  icon->setObjectName(QStringLiteral("PosCustomerSearchIcon"));
  icon->setFont(MaterialIcons::font(20));
  row->addWidget(icon);

  field_->setObjectName(QStringLiteral("PosCustomerIdentification"));
  setTextStyle(field_, TextStyle::emphasis, TextWeight::regular);
  field_->setPlaceholder(QStringLiteral("Cédula, RUC o identificación"));
  row->addWidget(field_, 1);

  clear_->setObjectName(QStringLiteral("PosCustomerClear"));
  clear_->setToolTip(QStringLiteral("Limpiar"));
  clear_->setFixedSize(20, 20);
  clear_->setFont(MaterialIcons::font(14));
  clear_->setText(MaterialIcons::glyph(MaterialIcons::close));
  // Neither button takes focus on a click, so pressing one does not by itself pull the focus out
  // of the field.
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->setCursor(Qt::PointingHandCursor);
  trailing_->addChoice(spinner_);
  trailing_->addChoice(clear_);
  row->addWidget(trailing_);

  auto* divider = new QFrame(this);
  divider->setObjectName(QStringLiteral("PosCustomerSearchDivider"));
  divider->setFixedSize(1, 22);
  row->addWidget(divider);

  search_->setObjectName(QStringLiteral("PosCustomerSearchButton"));
  search_->setToolTip(QStringLiteral("Buscar cliente"));
  // 46 in a box 48 high leaves one pixel free above and below.
  search_->setFixedSize(48, 46);
  search_->setFont(MaterialIcons::font(22));
  search_->setText(MaterialIcons::glyph(MaterialIcons::search));
  search_->setFocusPolicy(Qt::NoFocus);
  search_->setCursor(Qt::PointingHandCursor);
  row->addWidget(search_);

  connect(field_, &QLineEdit::returnPressed, this, &PosCustomerSearch::submit);
  connect(search_, &QToolButton::clicked, this, &PosCustomerSearch::submit);
  connect(clear_, &QToolButton::clicked, this, &PosCustomerSearch::clear);
  // textChanged, unlike textEdited, also fires for text set by code, so clear() and outside
  // callers of field() update the flag too. Blanks count as empty, and render runs just when the
  // flag flips: typing "09" renders at "0" and not again at "9".
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const bool hasText = !text.trimmed().isEmpty();
    if (hasText == hasText_) return;
    hasText_ = hasText;
    render();
  });
  // Applies the starting flags: empty slot, search button disabled.
  render();
}

void PosCustomerSearch::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  render();
}

bool PosCustomerSearch::showsSpinner() const { return trailing_->current() == spinner_; }

QWidget* PosCustomerSearch::trailingShown() const { return trailing_->current(); }

void PosCustomerSearch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  look_->paint(painter);
}

void PosCustomerSearch::render() {
  // Read-only rather than disabled, so the field keeps its place in the focus chain.
  field_->setReadOnly(busy_);
  // Busy wins over text, so the spinner replaces the clear button during a search. The cast gives
  // the branches a common type, as the two widget classes do not convert to each other.
  trailing_->display(busy_ ? static_cast<QWidget*>(spinner_) : hasText_ ? clear_ : nullptr);
  search_->setEnabled(!busy_ && hasText_);
}

// Enter and direct calls do not pass through the button's enabled state, so the same two
// conditions are tested again here.
void PosCustomerSearch::submit() {
  if (busy_) return;
  // " 0912 " is emitted as "0912"; the field itself keeps its blanks.
  const QString identification = field_->text().trimmed();
  if (identification.isEmpty()) return;
  // Focus is dropped before the signal, so a slot that runs directly finds the field already
  // without it.
  field_->clearFocus();
  emit searchRequested(identification);
}

void PosCustomerSearch::clear() {
  if (busy_) return;
  // Emits textChanged if there was text, which empties the trailing slot and disables the search
  // button through render.
  field_->clear();
  const QPointer<QLineEdit> field(field_);
  // The focus waits for the next pass of the event loop, after the click has been handled. With
  // the field as the timer's context, nothing runs if it is destroyed first.
  QTimer::singleShot(0, field_, [field] {
    if (field) field->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace tallora
