/*
 * Switches one set of widgets between loading, empty and failed by showing and hiding them. The
 * constructor creates the shared parts, lets buildPage or buildBanner arrange them and add the
 * busy bar, and ends in showLoading, so a builder must have run before a show method does. Each
 * show method sets state_, glyph_ and onRetry_ and the visibility of every part, as any state may
 * follow any other. paintIcon comes last because it reads state_ and glyph_. Only the page form
 * has loadingText_, hence the null checks on it.
 */
#include "presentation/widgets/load_state_view.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/centred_wrapped_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

namespace {

void themeBusyBar(QProgressBar* bar) {
  AppTheme::setThemedStyleSheet(bar, QStringLiteral("QProgressBar { border: none; border-radius: 1px;"
                                                    " background: @accentSoft; }"
                                                    "QProgressBar::chunk { background: @accent;"
                                                    " border-radius: 1px; }"));
}

}  // namespace

QProgressBar* LoadStateView::busyLine(QWidget* parent, int height) {
  auto* bar = new QProgressBar(parent);
  // An empty range from 0 to 0 makes the bar run as a busy indicator without a percentage.
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setFixedHeight(height);
  bar->setAccessibleName(QStringLiteral("Cargando"));
  themeBusyBar(bar);
  return bar;
}

QPushButton* LoadStateView::makeRetryButton(QWidget* parent, const char* variant) {
  auto* button = new QPushButton(QStringLiteral("Reintentar"), parent);
  button->setObjectName(QStringLiteral("LoadStateRetry"));
  button->setProperty("variant", variant);
  button->setCursor(Qt::PointingHandCursor);
  // Compares characters, not pointers. The two filled variants take the icon colour for an accent
  // background, the others the accent's text colour.
  const bool filled = qstrcmp(variant, "filled") == 0 || qstrcmp(variant, "danger") == 0;
  button->setIcon(MaterialIcons::icon(MaterialIcons::refresh, filled ? ColorRole::onAccent : ColorRole::accentText));
  return button;
}

LoadStateView::LoadStateView(Form form, QWidget* parent)
    : QWidget(parent), form_(form), failureGlyph_(MaterialIcons::warningAmber) {
  setObjectName(QStringLiteral("LoadStateView"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("LoadStateTitle"));
  // Plain text shows a "<" in a caller's title as it is instead of reading it as markup; the
  // message below is set the same way.
  title_->setTextFormat(Qt::PlainText);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("LoadStateMessage"));
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("LoadStateIcon"));
  retry_ = makeRetryButton(this, form == Form::page ? "outlined" : "text");
  // Connected once for the view's life: the slot reads onRetry_ at the click, so the show methods
  // only replace or clear it.
  connect(retry_, &QPushButton::clicked, this, [this] {
    // The action may rebuild the screen around this view: run a copy.
    if (std::function<void()> retry = onRetry_) retry();
  });
  if (form == Form::page) {
    buildPage();
  } else {
    buildBanner();
  }
  showLoading();
}

void LoadStateView::buildPage() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 40, 24, 40);
  column->setSpacing(10);
  // This stretch and the one at the end share the spare height, which centres the column
  // vertically.
  column->addStretch(1);
  icon_->setFont(MaterialIcons::font(48));
  icon_->setAlignment(Qt::AlignCenter);
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  title_->setProperty("textRole", "title");
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  title_->setMaximumWidth(520);
  column->addLayout(centredWrappedText(title_));
  message_->setProperty("textRole", "muted");
  message_->setAlignment(Qt::AlignCenter);
  message_->setMaximumWidth(460);
  column->addLayout(centredWrappedText(message_));
  busy_ = new QProgressBar(this);
  busy_->setObjectName(QStringLiteral("LoadStateBusy"));
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setFixedSize(160, 4);
  busy_->setAccessibleName(QStringLiteral("Cargando"));
  themeBusyBar(busy_);
  column->addWidget(busy_, 0, Qt::AlignHCenter);
  loadingText_ = new QLabel(this);
  loadingText_->setObjectName(QStringLiteral("LoadStateLoadingText"));
  loadingText_->setProperty("textRole", "muted");
  loadingText_->setAlignment(Qt::AlignCenter);
  column->addWidget(loadingText_, 0, Qt::AlignHCenter);
  column->addSpacing(6);
  retry_->setMinimumHeight(40);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

void LoadStateView::buildBanner() {
  // A QWidget subclass paints a style sheet's background only with this attribute.
  setAttribute(Qt::WA_StyledBackground, true);
  // The sheet below selects on this property; set first, it matches without another polish.
  setProperty("loadState", "banner");
  AppTheme::setThemedStyleSheet(this, QStringLiteral("*[loadState=\"banner\"] { background: @refusedSoft;"
                                                     " border-radius: 10px; }"
                                                     "QLabel#LoadStateMessage { color: @refused;"
                                                     " background: transparent; }"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(8);
  icon_->setFont(MaterialIcons::font(18));
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  // The banner shows no title and leaves it out of the row, though title() still returns the text
  // it was given.
  title_->hide();
  // The whole message, on as many lines as the width leaves it: a server's
  // explanation cut to two lines reads as something else.
  row->addWidget(message_, 1);
  busy_ = busyLine(this, 2);
  busy_->setObjectName(QStringLiteral("LoadStateBusy"));
  // Message and busy line have the same stretch and are not shown together, so whichever is
  // visible fills the middle of the row.
  row->addWidget(busy_, 1, Qt::AlignVCenter);
  row->addWidget(retry_);
}

void LoadStateView::showLoading(const QString& text) {
  state_ = State::loading;
  glyph_ = 0;
  // Clearing the action releases what it captured. A retry that calls showLoading itself runs on
  // as the copy made in the click slot, so it is not destroyed halfway.
  onRetry_ = nullptr;
  icon_->hide();
  title_->clear();
  title_->hide();
  message_->clear();
  message_->hide();
  retry_->hide();
  busy_->show();
  // The banner has no place for this text, so there only the bar shows.
  if (loadingText_) {
    loadingText_->setText(text);
    loadingText_->setVisible(!text.isEmpty());
  }
  paintIcon();
}

void LoadStateView::showEmpty(char16_t icon, const QString& title, const QString& message) {
  state_ = State::empty;
  glyph_ = icon;
  onRetry_ = nullptr;
  title_->setText(title);
  message_->setText(message);
  // An icon of 0 means none, and the hidden label then takes no room in the layout.
  icon_->setVisible(icon != 0);
  title_->setVisible(form_ == Form::page && !title.isEmpty());
  // An empty message stays visible in the banner, because with the busy line hidden it is the part
  // that stretches.
  message_->setVisible(!message.isEmpty() || form_ == Form::banner);
  retry_->hide();
  busy_->hide();
  if (loadingText_) loadingText_->hide();
  paintIcon();
}

void LoadStateView::showFailure(const QString& title, const QString& message, std::function<void()> retry) {
  state_ = State::failed;
  // Taken at the moment of failure, so setFailureIcon does not change a failure already on show.
  glyph_ = failureGlyph_;
  onRetry_ = std::move(retry);
  title_->setText(title);
  message_->setText(message);
  icon_->show();
  title_->setVisible(form_ == Form::page && !title.isEmpty());
  message_->setVisible(!message.isEmpty() || form_ == Form::banner);
  // An empty std::function converts to false, which leaves a failure without a button.
  retry_->setVisible(static_cast<bool>(onRetry_));
  busy_->hide();
  if (loadingText_) loadingText_->hide();
  paintIcon();
}

void LoadStateView::setFailureIcon(char16_t icon) { failureGlyph_ = icon; }

QString LoadStateView::title() const { return title_->text(); }

QString LoadStateView::message() const { return message_->text(); }

// Goes by state and action instead of the button's visibility, so the answer also holds while the
// view is off screen.
QPushButton* LoadStateView::retryButton() const { return state_ == State::failed && onRetry_ ? retry_ : nullptr; }

void LoadStateView::paintIcon() {
  icon_->setText(glyph_ ? MaterialIcons::glyph(glyph_) : QString());
  setTextColor(icon_, state_ == State::failed ? ColorRole::refused : ColorRole::onSurfaceVariant);
}

}  // namespace tallora
