/*
 * Builds a labelled form entry and keeps its text, message and label colour in step. The user's
 * edits pass through userEdited, which filters the text, rechecks it and then emits changed;
 * setText rechecks and recolours too, but emits nothing. A validation runs on into refreshMessage
 * and then refreshLabel, in that order, because the label's colour is read from the message's
 * visibility. The line edit lives as long as the field; once setLines has added a multi-line
 * editor, that one holds the text and the line edit stays hidden.
 */
#include "presentation/widgets/form/product_form_field.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace tallora {

ProductFormField::ProductFormField(const QString& label, char16_t prefixIcon, QWidget* parent)
    : QWidget(parent),
      label_(new QLabel(label, this)),
      edit_(new QLineEdit(this)),
      message_(new QLabel(this)),
      helper_(new QLabel(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  label_->setProperty("textRole", "fieldLabel");
  edit_->setObjectName(QStringLiteral("ProductFormFieldEdit"));
  edit_->setMinimumHeight(44);
  edit_->installEventFilter(this);
  // Kept for placeAffixes, which starts the prefix text at 40 px instead of 13 when an icon stands
  // there.
  hasIcon_ = prefixIcon != 0;
  if (prefixIcon) {
    edit_->addAction(MaterialIcons::icon(prefixIcon, ColorRole::onSurfaceVariant),
                     QLineEdit::LeadingPosition);
  }
  message_->setObjectName(QStringLiteral("ProductFormFieldMessage"));
  message_->setWordWrap(true);
  message_->setVisible(false);
  helper_->setObjectName(QStringLiteral("ProductFormFieldHelper"));
  helper_->setWordWrap(true);
  setTextLook(helper_, {TextStyle::caption, std::nullopt, ColorRole::onSurfaceVariant});
  helper_->setVisible(false);
  column->addWidget(label_);
  column->addWidget(edit_);
  column->addWidget(message_);
  column->addWidget(helper_);
  // textEdited fires for typing but not for setText, so neither a value set by the program nor the
  // filter's own rewrite comes back through userEdited.
  connect(edit_, &QLineEdit::textEdited, this, &ProductFormField::userEdited);
  connect(edit_, &QLineEdit::returnPressed, this, [this] { emit submitted(edit_->text()); });
}

QWidget* ProductFormField::entry() const { return multi_ ? static_cast<QWidget*>(multi_) : edit_; }

QString ProductFormField::text() const { return multi_ ? multi_->toPlainText() : edit_->text(); }

void ProductFormField::setText(const QString& text) {
  if (multi_) {
    // The multi-line editor offers only textChanged, which setPlainText raises as well; unblocked,
    // a value set by the program would be reported as the user's edit.
    const QSignalBlocker quiet(multi_);
    multi_->setPlainText(text);
  } else {
    edit_->setText(text);
  }
  recheck();
  refreshLabel();
}

// A message the validator gave is about the text it read: a new text is
// read again at once, so a field just filled drops its "Campo obligatorio".
void ProductFormField::recheck() {
  // Before the form has asked for a validation there is no error here, so a field does not
  // complain while it is first being filled.
  if (validationError_) validate();
}

void ProductFormField::setLabel(const QString& label) { label_->setText(label); }

void ProductFormField::setHint(const QString& hint) {
  edit_->setPlaceholderText(hint);
  if (multi_) multi_->setPlaceholderText(hint);
}

void ProductFormField::setHelperText(const std::optional<QString>& helper) {
  helper_->setText(helper.value_or(QString()));
  // At most two lines.
  helper_->setMaximumHeight(helper_->fontMetrics().lineSpacing() * 2 + 2);
  refreshMessage();
}

void ProductFormField::setPrefixText(const std::optional<QString>& prefix) {
  // Made on the first call and reused after that. Without a value the label is only hidden, and
  // placeAffixes then gives its margin back.
  if (!prefix_) {
    prefix_ = new QLabel(edit_);
    prefix_->setObjectName(QStringLiteral("ProductFormFieldPrefix"));
    QFont semibold = prefix_->font();
    semibold.setWeight(QFont::DemiBold);
    prefix_->setFont(semibold);
  }
  prefix_->setText(prefix.value_or(QString()));
  prefix_->setVisible(prefix.has_value());
  placeAffixes();
}

void ProductFormField::setSuffixText(const std::optional<QString>& suffix) {
  if (!suffix_) {
    suffix_ = new QLabel(edit_);
    suffix_->setObjectName(QStringLiteral("ProductFormFieldSuffix"));
    suffix_->setProperty("textRole", "muted");
  }
  suffix_->setText(suffix.value_or(QString()));
  suffix_->setVisible(suffix.has_value());
  placeAffixes();
}

void ProductFormField::setLines(int minLines, int maxLines) {
  // A call for one line changes nothing, so a field that is already multi-line does not turn back.
  if (maxLines <= 1) return;
  if (!multi_) {
    multi_ = new QPlainTextEdit(this);
    multi_->setObjectName(QStringLiteral("ProductFormFieldEdit"));
    multi_->setPlaceholderText(edit_->placeholderText());
    multi_->setTabChangesFocus(true);
    multi_->installEventFilter(this);
    // Copied before textChanged is connected below, so taking over the text is not reported as an
    // edit.
    multi_->setPlainText(edit_->text());
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(edit_), multi_);
    edit_->hide();
    connect(multi_, &QPlainTextEdit::textChanged, this, [this] { userEdited(multi_->toPlainText()); });
  }
  const int line = multi_->fontMetrics().lineSpacing();
  // Each limit is a number of lines plus 24 px: with a line spacing of 20 px, setLines(2, 5) gives
  // 64 to 124 px.
  multi_->setMinimumHeight(std::max(1, minLines) * line + 24);
  multi_->setMaximumHeight(maxLines * line + 24);
}

void ProductFormField::userEdited(const QString& text) {
  QString kept = text;
  if (filter_) {
    kept = filter_(text);
    // Rewritten only when the filter changed something, since a rewrite moves the caret to the
    // end.
    if (kept != text) {
      if (multi_) {
        const QSignalBlocker quiet(multi_);
        multi_->setPlainText(kept);
        // setPlainText leaves the caret at the start, and typing would go on there.
        multi_->moveCursor(QTextCursor::End);
      } else {
        edit_->setText(kept);
      }
    }
  }
  recheck();
  refreshLabel();
  // Emitted last, so a receiver finds message and label up to date; it gets the filtered text.
  emit changed(kept);
}

void ProductFormField::setErrorText(const std::optional<QString>& error) {
  // A blank error counts as none, otherwise an empty message would take the place of the help
  // line.
  errorText_ = error && !error->trimmed().isEmpty() ? error : std::nullopt;
  refreshMessage();
}

bool ProductFormField::validate() {
  // Without a validator an earlier validation error is cleared and the field passes.
  validationError_ = validator_ ? validator_(text()) : std::nullopt;
  refreshMessage();
  return !validationError_.has_value();
}

// isVisibleTo does not depend on the field being on screen, so the message can be read before the
// form is shown.
QString ProductFormField::shownMessage() const { return message_->isVisibleTo(this) ? message_->text() : QString(); }

void ProductFormField::refreshMessage() {
  // errorText_ stays stored behind a validation error and shows again once validation passes.
  const std::optional<QString> shown = validationError_ ? validationError_ : errorText_;
  message_->setText(shown.value_or(QString()));
  message_->setVisible(shown.has_value());
  // The help line gives way to a message.
  helper_->setVisible(!shown && !helper_->text().isEmpty());
  for (QWidget* entry : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(multi_)}) {
    if (!entry) continue;
    entry->setProperty("hasError", shown.has_value());
    // Style rules on a dynamic property are matched when a widget is polished, so a new hasError
    // value needs this pair to show.
    entry->style()->unpolish(entry);
    entry->style()->polish(entry);
  }
  refreshLabel();
}

void ProductFormField::refreshLabel() {
  // The label takes the accent colour while the field is focused, the error
  // colour while it shows a message.
  const bool focused = entry()->hasFocus();
  const bool error = message_->isVisibleTo(this);
  QString colour;
  // The error colour wins over focus; with neither, the empty sheet lets the label fall back to
  // its usual look.
  if (error) colour = roleName(ColorRole::error);
  else if (focused) colour = roleName(ColorRole::accent);
  AppTheme::setThemedStyleSheet(label_, colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour));
}

void ProductFormField::placeAffixes() {
  int left = 0;
  int right = 0;
  const int height = edit_->height();
  if (prefix_ && prefix_->isVisibleTo(edit_)) {
    prefix_->adjustSize();
    prefix_->move(hasIcon_ ? 40 : 13, (height - prefix_->height()) / 2);
    left = prefix_->width() + 2;
  }
  if (suffix_ && suffix_->isVisibleTo(edit_)) {
    suffix_->adjustSize();
    // A suffix 30 px wide in an entry of 200 px goes to x = 156 and reserves a right margin of 34,
    // so typed text stops before it.
    suffix_->move(edit_->width() - suffix_->width() - 14, (height - suffix_->height()) / 2);
    right = suffix_->width() + 4;
  }
  edit_->setTextMargins(left, 0, right, 0);
}

void ProductFormField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeAffixes();
}

bool ProductFormField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ || watched == multi_) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) refreshLabel();
    // The suffix hangs on the entry's right edge, so it follows the entry's own resizes as well as
    // the field's.
    if (watched == edit_ && event->type() == QEvent::Resize) placeAffixes();
  }
  return QWidget::eventFilter(watched, event);
}

void ProductFormField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // A disabled field shows at 45 % opacity.
    for (QWidget* entry : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(multi_)}) {
      if (!entry) continue;
      if (isEnabled()) {
        // The widget owns its effect, and setting null deletes it.
        entry->setGraphicsEffect(nullptr);
      } else {
        // An effect can serve only one widget, so each entry gets its own.
        auto* fade = new QGraphicsOpacityEffect(entry);
        fade->setOpacity(0.45);
        entry->setGraphicsEffect(fade);
      }
    }
  }
  QWidget::changeEvent(event);
}

}  // namespace tallora
