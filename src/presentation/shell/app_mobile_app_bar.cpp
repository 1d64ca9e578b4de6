#include "presentation/shell/app_mobile_app_bar.h"

#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/emoji_fallback.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/folding_actions_row.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/elided_label.h"
#include "presentation/window/desktop_window_buttons.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {

AppMobileAppBar::AppMobileAppBar(Settings settings, Clock& clock, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), clock_(clock) {
  setObjectName(QStringLiteral("AppMobileAppBar"));
  setFixedHeight(kHeight);
  hidePendingActions();
}

// Most pages make a bar for the narrow layout and are then shown wide: the
// bar's buttons, field and labels (each a styled widget with its own caches)
// wait until it is first shown or asked for one of them.
void AppMobileAppBar::ensureContent() {
  if (row_) return;
  row_ = new QHBoxLayout(this);
  row_->setSpacing(4);

  backButton_ = new TitleBarAction(MaterialIcons::arrowBack, QStringLiteral("Atrás"), this);
  connect(backButton_, &QAbstractButton::clicked, this, [this] {
    if (settings_.pop) settings_.pop();
  });
  row_->addWidget(backButton_);

  titles_ = new QWidget(this);
  auto* column = new QVBoxLayout(titles_);
  column->setContentsMargins(8, 0, 0, 0);
  column->setSpacing(0);
  // Long names (a product's, a customer's) end in "…" instead of being cut.
  title_ = new ElidedLabel(QString(), titles_);
  title_->setObjectName(QStringLiteral("AppBarTitle"));
  title_->setFont(withEmojiFallback(title_->font()));
  subtitle_ = new ElidedLabel(QString(), titles_);
  subtitle_->setObjectName(QStringLiteral("AppBarSubtitle"));
  setTextStyle(subtitle_, TextStyle::caption);
  for (ElidedLabel* label : {title_, subtitle_}) {
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(label);
  }
  row_->addWidget(titles_, 1);

  fieldBox_ = new QWidget(this);
  fieldBox_->setObjectName(QStringLiteral("AppBarSearchBox"));
  auto* fieldRow = new QHBoxLayout(fieldBox_);
  fieldRow->setContentsMargins(8, 0, 0, 0);
  field_ = new QLineEdit(fieldBox_);
  field_->setObjectName(QStringLiteral("AppBarSearchField"));
  field_->setClearButtonEnabled(false);
  field_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  field_->addAction(new QAction(MaterialIcons::icon(MaterialIcons::search, QColor(0x80, 0x80, 0x88)), QString(), field_), QLineEdit::LeadingPosition);
  field_->setText(settings_.search && settings_.search->query ? *settings_.search->query : QString());
  field_->installEventFilter(this);
  fieldRow->addWidget(field_, 1);
  clearButton_ = new TitleBarAction(MaterialIcons::close, QStringLiteral("Limpiar"), fieldBox_);
  fieldRow->addWidget(clearButton_);
  row_->addWidget(fieldBox_, 1);
  connect(field_, &QLineEdit::textEdited, this, [this] { onSearchChanged(); });
  connect(field_, &QLineEdit::returnPressed, this, [this] { submitSearch(); });
  connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearSearchText(); });

  searchButton_ = new TitleBarAction(MaterialIcons::search, QStringLiteral("Buscar"), this);
  connect(searchButton_, &QAbstractButton::clicked, this, [this] { openSearch(); });
  row_->addWidget(searchButton_);
  actions_ = new FoldingActionsRow(4, this);
  row_->addWidget(actions_);
  closeButton_ = new TitleBarAction(MaterialIcons::close, QStringLiteral("Cerrar búsqueda"), this);
  connect(closeButton_, &QAbstractButton::clicked, this, [this] { clearAndCloseSearch(); });
  row_->addWidget(closeButton_);
  windowButtons_ = new DesktopWindowButtons(nullptr, this);
  row_->addWidget(windowButtons_, 0, Qt::AlignTop);
  // Built while shown: a new child of a visible bar would appear only after
  // the next turn of the event loop. build() shows or hides the others.
  applyWindowButtons();
  build();
}

// Until the bar is built, the page's actions stay where the page made them,
// hidden, as they would be inside a hidden bar. One made without a parent is
// the bar's to keep (and delete), as it would be once built.
void AppMobileAppBar::hidePendingActions() {
  for (QWidget* action : settings_.actions) {
    if (!action) continue;
    if (!action->parentWidget()) action->setParent(this);
    action->hide();
  }
}

void AppMobileAppBar::showEvent(QShowEvent* event) {
  ensureContent();
  QWidget::showEvent(event);
  // A page is shown before its navigation ends (a push that switches to the
  // page's branch): whether it can go back is asked again once it has ended.
  if (AppNavigator* navigator = AppNavigator::of(this)) {
    connect(navigator, &AppNavigator::locationChanged, this, &AppMobileAppBar::showBackWhenItLeads, Qt::UniqueConnection);
  }
  showBackWhenItLeads();
}

void AppMobileAppBar::showBackWhenItLeads() {
  if (backButton_) backButton_->setVisible(!searchMode_ && settings_.showBackButton && settings_.canPop && settings_.canPop());
}

TitleBarAction* AppMobileAppBar::backButton() {
  ensureContent();
  return backButton_;
}

TitleBarAction* AppMobileAppBar::searchButton() {
  ensureContent();
  return searchButton_;
}

TitleBarAction* AppMobileAppBar::closeSearchButton() {
  ensureContent();
  return closeButton_;
}

TitleBarAction* AppMobileAppBar::clearButton() {
  ensureContent();
  return clearButton_;
}

QLineEdit* AppMobileAppBar::searchField() {
  ensureContent();
  return field_;
}

AppMobileAppBar::~AppMobileAppBar() { debounce_.reset(); }

void AppMobileAppBar::setSettings(Settings settings) {
  settings_ = std::move(settings);
  if (!row_) {
    hidePendingActions();
    return;
  }
  const QString query =
      settings_.search && settings_.search->query ? settings_.search->query->trimmed() : QString();
  if (!field_->hasFocus() && field_->text().trimmed() != query) {
    field_->setText(query);
    field_->setCursorPosition(static_cast<int>(query.size()));
  }
  build();
}

void AppMobileAppBar::setLocationPath(const QString& path) {
  locationPath_ = path;
  update();
}

QString AppMobileAppBar::normalizePath(const QString& path) {
  QString normalized = path.isEmpty() ? QStringLiteral("/") : path;
  if (!normalized.startsWith(u'/')) normalized.prepend(u'/');
  while (normalized.size() > 1 && normalized.endsWith(u'/')) normalized.chop(1);
  return normalized;
}

namespace {
const char* const kOwnBarBelow = "appBarBelowWindowWidth";
}

void AppMobileAppBar::setWindowButtonsShown(bool shown) {
  windowButtonsShown_ = shown;
  if (row_) applyWindowButtons();
}

void AppMobileAppBar::applyWindowButtons() {
  // Without them the last action keeps some room from the window's edge.
  row_->setContentsMargins(4, 0, windowButtonsShown_ ? 0 : 12, 0);
  windowButtons_->setVisible(windowButtonsShown_);
}

void AppMobileAppBar::declarePageBar(QWidget* page, int belowWidth) { page->setProperty(kOwnBarBelow, belowWidth); }

bool AppMobileAppBar::showsOwnBar(const QWidget* page, int windowWidth) {
  const QVariant below = page ? page->property(kOwnBarBelow) : QVariant();
  return below.isValid() && windowWidth < below.toInt();
}

bool AppMobileAppBar::showsBottomBorder() const {
  if (settings_.showBottomBorder) return *settings_.showBottomBorder;
  static const QStringList borderless{QStringLiteral("/dashboard"), QStringLiteral("/analytics"),
                                      QStringLiteral("/notifications"), QStringLiteral("/menu"),
                                      QStringLiteral("/profile")};
  return !borderless.contains(normalizePath(locationPath_));
}

void AppMobileAppBar::build() {
  const bool searching = searchMode_;
  const bool enabled = settings_.search && settings_.search->enabled;
  showBackWhenItLeads();
  title_->setFullText(settings_.title);
  subtitle_->setFullText(settings_.subtitle.value_or(QString()));
  subtitle_->setVisible(settings_.subtitle.has_value());
  titles_->setVisible(!searching);
  fieldBox_->setVisible(searching);
  field_->setPlaceholderText(settings_.search && settings_.search->hintText ? *settings_.search->hintText
                                                                            : QStringLiteral("Buscar"));
  field_->setEnabled(enabled);
  clearButton_->setVisible(searching && !field_->text().trimmed().isEmpty());
  searchButton_->setVisible(!searching && settings_.search.has_value());
  searchButton_->setEnabled(enabled);
  actions_->setActions(settings_.actions);
  actions_->setVisible(!searching);
  closeButton_->setVisible(searching);
  fitTitle();
  update();
}

void AppMobileAppBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitTitle();
}

// Actions asking for other widths are weighed again.
bool AppMobileAppBar::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) fitTitle();
  return QWidget::event(event);
}

// The title's whole text first (a page's name, a product's); the actions get
// what is left and fold what does not fit in it.
void AppMobileAppBar::fitTitle() {
  if (!row_) return;
  int titleNeeds = 0;
  if (!titles_->isHidden()) {
    // A long title on a phone's width takes a smaller size, then a second
    // line, before it would be shortened.
    const int margin = titles_->layout()->contentsMargins().left();
    const int room = actions_->titleRoom(row_, {titles_, fieldBox_}) - margin;
    const bool withSubtitle = settings_.subtitle.has_value();
    QFont font = title_->font();
    font.setWeight(QFont::Bold);
    int size = withSubtitle ? 15 : 20;
    font.setPixelSize(size);
    while (size > (withSubtitle ? 13 : 16) && QFontMetrics(font).horizontalAdvance(settings_.title) > room) {
      font.setPixelSize(--size);
    }
    if (title_->font() != font) title_->setFont(font);
    title_->setMaximumLines(QFontMetrics(font).horizontalAdvance(settings_.title) > room && !withSubtitle ? 2 : 1);
    titleNeeds = QFontMetrics(font).horizontalAdvance(settings_.title) + 1;
    if (!subtitle_->isHidden()) {
      titleNeeds = std::max(titleNeeds, subtitle_->fontMetrics().horizontalAdvance(subtitle_->fullText()) + 1);
    }
    titleNeeds = std::min(titleNeeds, std::max(0, room)) + margin;
  }
  actions_->fitBeside(row_, {titles_, fieldBox_}, titleNeeds);
}

QList<QWidget*> AppMobileAppBar::actions() const { return row_ ? actions_->actions() : settings_.actions; }

void AppMobileAppBar::openSearch() {
  if (!settings_.search || !settings_.search->enabled || searchMode_) return;
  ensureContent();
  searchMode_ = true;
  build();
  QTimer::singleShot(0, this, [this] {
    if (!searchMode_) return;
    field_->setFocus(Qt::OtherFocusReason);
    field_->setCursorPosition(static_cast<int>(field_->text().size()));
  });
}

void AppMobileAppBar::onSearchChanged() {
  clearButton_->setVisible(searchMode_ && !field_->text().trimmed().isEmpty());
  debounce_.reset();
  if (!settings_.search) return;
  const QPointer<AppMobileAppBar> self(this);
  debounce_ = clock_.startTimer(settings_.search->debounce, [self] {
    if (!self || !self->settings_.search) return;
    const QString text = self->field_->text().trimmed();
    self->settings_.search->onSearch(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
  });
}

void AppMobileAppBar::submitSearch() {
  debounce_.reset();
  if (settings_.search && settings_.search->onSearch) {
    const QString text = field_->text().trimmed();
    settings_.search->onSearch(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
  }
  field_->clearFocus();
  closeSearchMode();
}

void AppMobileAppBar::clearSearchText() {
  debounce_.reset();
  field_->clear();
  if (settings_.search && settings_.search->onClear) settings_.search->onClear();
  build();
  field_->setFocus(Qt::OtherFocusReason);
}

void AppMobileAppBar::clearAndCloseSearch() {
  debounce_.reset();
  field_->clear();
  if (settings_.search && settings_.search->onClear) settings_.search->onClear();
  field_->clearFocus();
  searchMode_ = false;
  build();
}

void AppMobileAppBar::closeSearchMode() {
  if (!searchMode_) return;
  debounce_.reset();
  field_->clearFocus();
  searchMode_ = false;
  build();
}

// Leaving the field ends search mode once the focus has settled elsewhere;
// back (Escape) ends it at once. Neither clears the text nor tells the page.
bool AppMobileAppBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::FocusOut && searchMode_) {
    QTimer::singleShot(0, this, [this] {
      if (searchMode_ && !field_->hasFocus() && !clearButton_->hasFocus()) closeSearchMode();
    });
  } else if (watched == field_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && searchMode_) {
    closeSearchMode();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AppMobileAppBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const AppThemeData& theme = AppTheme::themeOf(this);
  // Translucent or not, the fill is plain: nothing under the bar is blurred,
  // and a see-through fill would show the page's text through the title.
  painter.fillRect(rect(), theme.pageBackground);
  if (showsBottomBorder()) painter.fillRect(QRect(0, height() - 1, width(), 1), theme.divider);
}

}  // namespace tallora
