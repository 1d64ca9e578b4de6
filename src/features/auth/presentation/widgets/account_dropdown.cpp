/*
 * Builds the account panel once, in the constructor, from the values passed in; there is no setter
 * for the accounts, so a changed list needs a new panel. The content sits in a scroll area, and
 * each clickable part forwards its click to one of the optional callbacks in actions_. The look
 * comes from a single style sheet whose selectors match the object names and the dynamic
 * properties the builders set, so names and sheet must change together. Opening the account list
 * changes preferredHeight, and the signal tells the owner to measure again. Theme and parent
 * changes lead back to applyTheme.
 */
#include "features/auth/presentation/widgets/account_dropdown.h"

#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/fitted_image.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/overlay_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kExpandLess = 0xe5ce;
// Both the rows and the fixed height of the list that holds them are computed from these two
// values, so change them here and not in one of the places.
constexpr int kRowHeight = 60;
constexpr int kRowSpacing = 6;

// Fills the sheet in two steps: arg() puts the computed footer colour in place of %1, then
// resolveStyleSheet handles the @ role names for the given theme. A new percent sign followed by a
// digit in the text would be taken as another place marker.
QString dropdownStyleSheet(const AppThemeData& theme) {
  const QString sheet = QStringLiteral(R"(
QFrame#AccountDropdown { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 @surfaceLowest,
  stop:0.55 @surface, stop:1 %1); border: 1px solid @outlineVariant; border-radius: 20px; }
QWidget#AccountDropdownContent { background: transparent; }
QLabel#AvatarLarge { background: @accent; color: @onAccent; border-radius: 24px; }
QLabel#AvatarSmall { background: @accentSoft; color: @accent; border-radius: 18px; }
QPushButton#AccountRow[current="true"] QLabel#AvatarSmall { background: @accent; color: @onAccent; }
QPushButton#AccountMenuProfile, QPushButton#AccountsHeader { background: transparent; border: none;
  border-radius: 14px; text-align: left; }
QPushButton#AccountMenuProfile:hover, QPushButton#AccountsHeader:hover { background: @accentFaint; }
QLabel#ProfileName { color: @onSurface; }
QLabel#ProfileLink { color: @accent; }
QLabel#AccountsTitle { color: @onSurface; }
QLabel#AccountsCount, QLabel#AccountRowSubtitle { color: @onSurfaceVariant; }
QLabel#AccountRowTitle { color: @onSurface; }
QPushButton#AccountRow[current="true"] QLabel#AccountRowTitle { font-weight: 700; }
QLabel#ChevronIcon, QLabel#AccountsArrow { color: @onSurfaceVariant; }
QPushButton#AccountRow { background: @surfaceLowest; border: 1px solid @outlineVariant; border-radius: 14px; }
QPushButton#AccountRow:hover { background: @accentFaint; }
QPushButton#AccountRow[current="true"] { background: @accentSoft; border: 1px solid @accent; }
QLabel#ActivePill { background: @accent; color: @onAccent; border-radius: 9px; padding: 2px 10px; min-height: 14px; }
QFrame#AccountsSection { background: @surfaceLow; border: 1px solid @outlineVariant; border-radius: 16px; }
QPushButton#AccountAction { background: @surfaceLowest; color: @onSurface; border: 1px solid @outlineVariant;
  padding: 12px 8px; font-weight: 600; }
QPushButton#AccountAction:hover { background: @accentFaint; }
QPushButton#AccountAction[side="left"] { border-top-left-radius: 14px; border-bottom-left-radius: 14px; }
QPushButton#AccountAction[side="right"] { border-top-right-radius: 14px; border-bottom-right-radius: 14px;
  border-left: none; }
QPushButton#FooterLink { background: transparent; border: none; color: @onSurfaceVariant; padding: 2px; }
QPushButton#FooterLink:hover { text-decoration: underline; }
QLabel#FooterDot { color: @onSurfaceVariant; }
)");
  // The panel ends in the accent's soft tint laid over the surface: the tint
  // alone is see-through, and the page's text would show behind the footer.
  const QColor tint = mix(roleColor(ColorRole::surface, theme), AppTheme::accent(),
                          roleColor(ColorRole::accentSoft, theme).alphaF());
  return AppTheme::resolveStyleSheet(sheet.arg(cssColor(tint)), theme);
}

// A one-line text that ends in an ellipsis when it has no room.
class AccountElidedLabel : public QLabel {
 public:
  // The whole text is set first and also serves as the tooltip, so a name cut short can still be
  // read. Plain text keeps markup characters in a stored name from being interpreted.
  AccountElidedLabel(const QString& objectName, const QString& text, TextStyle style, QWidget* parent,
                     std::optional<TextWeight> weight = std::nullopt)
      : QLabel(parent), full_(text) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setTextStyle(this, style, weight);
    setMinimumWidth(0);
    // With the Ignored policy the layout does not reserve the text's width, so a long company name
    // is cut instead of pushing the row beyond the fixed width of the panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(full_);
    setToolTip(full_);
  }
  const QString& fullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // Cuts from full_ and not from the text on show, so letters come back when the label grows
    // again. The shorter text does not disturb the layout, because the label's width hint is
    // ignored.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, contentsRect().width()));
  }

 private:
  QString full_;
};

// The size has to agree with the radius the sheet gives the object name: 48 with a radius of 24
// for AvatarLarge and 36 with 18 for AvatarSmall, which makes both of them circles.
QLabel* avatar(const QString& objectName, const QString& text, int size, TextStyle style, QWidget* parent) {
  QLabel* label = textLabel(text, {style, TextWeight::semibold}, parent);
  label->setObjectName(objectName);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(size, size);
  return label;
}

QLabel* glyphLabel(const QString& objectName, char16_t glyph, int size, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setObjectName(objectName);
  label->setFont(MaterialIcons::font(size));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Children of a button-row only draw: the whole row takes the click.
void passClicksThrough(QWidget* row) {
  // findChildren searches all levels but sees only the widgets that exist now, so the builders
  // call this after the last label is in the row. A label added later would swallow the clicks on
  // its area.
  for (QWidget* child : row->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Calling an empty std::function throws std::bad_function_call, and the owner may leave out the
// actions it does not need.
void call(const std::function<void()>& callback) {
  if (callback) callback();
}

}  // namespace

AccountDropdown::AccountDropdown(const QString& displayName, const QString& initials, const QList<Session>& accounts,
                                 const std::optional<QString>& currentTenantId, AccountDropdownActions actions,
                                 QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("AccountDropdown"));
  setFixedWidth(kWidth);
  build(displayName, initials, accounts, currentTenantId);
  applyTheme();
}

QString AccountDropdown::countText(qsizetype count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" cuenta") : QStringLiteral(" cuentas"));
}

// Measures the content and not the scroll area, whose own size hint is capped. Activating the
// layout first takes in a list that was just shown or hidden. The frame counts at the top and at
// the bottom: content of 300 with a frame of 1 gives 302.
int AccountDropdown::preferredHeight() const {
  content_->layout()->activate();
  return content_->sizeHint().height() + 2 * frameWidth();
}

void AccountDropdown::setAccountsExpanded(bool expanded) {
  // Without accounts there is neither a list nor an arrow, so this test covers both pointers.
  // Stopping on an unchanged state also means the signal is sent only for a real change.
  if (!accountList_ || expanded == expanded_) return;
  expanded_ = expanded;
  accountList_->setVisible(expanded);
  arrow_->setText(MaterialIcons::glyph(expanded ? kExpandLess : MaterialIcons::expandMore));
  updateGeometry();
  // Sent last, because a listener will probably ask for preferredHeight, which must already
  // reflect the new visibility.
  emit preferredHeightChanged();
}

void AccountDropdown::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // A palette change is how a switch between light and dark arrives. A new parent matters too,
  // since the theme is looked up from the parent and the panel may be placed after it was built.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTheme();
}

// The theme is read from the window the panel floats over: this widget's own
// sheet changes its palette, and the layers between (the menu's click-catcher,
// the sheet) are not styled before they are shown.
void AccountDropdown::applyTheme() {
  // Without a parent, or when no host is found, the panel falls back to its own theme.
  QWidget* host = parentWidget() ? OverlayHost::of(parentWidget()) : nullptr;
  const QString sheet = dropdownStyleSheet(AppTheme::themeOf(host ? host : this));
  // Setting a sheet can change the palette, which comes back here through changeEvent. Comparing
  // first ends that loop, as the second pass finds the same text.
  if (sheet != styleSheet()) setStyleSheet(sheet);
}

void AccountDropdown::build(const QString& displayName, const QString& initials, const QList<Session>& accounts,
                            const std::optional<QString>& currentTenantId) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Has no parent yet: setWidget below takes ownership. It must exist before the build functions
  // run, since they use content_ as the parent of their widgets.
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("AccountDropdownContent"));
  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(16, 16, 16, 14);
  layout->setSpacing(14);
  layout->addWidget(buildProfileRow(displayName, initials));
  // With no saved accounts the section is left out, accountList_ and arrow_ stay null, and
  // setAccountsExpanded does nothing.
  if (!accounts.isEmpty()) layout->addWidget(buildAccountsSection(accounts, currentTenantId));
  layout->addWidget(buildActionBar());
  layout->addWidget(buildFooter());
  scroll_->setWidget(content_);
  outer->addWidget(scroll_);
}

QWidget* AccountDropdown::buildProfileRow(const QString& displayName, const QString& initials) {
  auto* row = new QPushButton(content_);
  row->setObjectName(QStringLiteral("AccountMenuProfile"));
  row->setCursor(Qt::PointingHandCursor);
  row->setAccessibleName(displayName + QStringLiteral(", Ver perfil"));
  // A button ignores its inner layout when it computes its size hint, so the height is fixed.
  // After the margins of 6 above and below, 52 are left for the avatar of 48.
  row->setFixedHeight(64);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(6, 6, 8, 6);
  layout->setSpacing(12);
  layout->addWidget(avatar(QStringLiteral("AvatarLarge"), initials, 48, TextStyle::amount, row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // Together with the stretch below the texts, this keeps the two lines centred vertically against
  // the avatar.
  texts->addStretch();
  texts->addWidget(new AccountElidedLabel(QStringLiteral("ProfileName"), displayName, TextStyle::subtitle, row,
                                          TextWeight::semibold));
  texts->addWidget(
      new AccountElidedLabel(QStringLiteral("ProfileLink"), QStringLiteral("Ver perfil"), TextStyle::note, row));
  texts->addStretch();
  layout->addLayout(texts, 1);
  layout->addWidget(glyphLabel(QStringLiteral("ChevronIcon"), MaterialIcons::chevronRight, 22, row));
  passClicksThrough(row);
  connect(row, &QPushButton::clicked, this, [this] { call(actions_.profile); });
  return row;
}

// Makes a header that toggles and a list that starts closed. The header shows the count of all the
// accounts, while the open list has room for kVisibleRows of them and scrolls for the rest.
QWidget* AccountDropdown::buildAccountsSection(const QList<Session>& accounts,
                                               const std::optional<QString>& currentTenantId) {
  auto* section = new QFrame(content_);
  section->setObjectName(QStringLiteral("AccountsSection"));
  auto* layout = new QVBoxLayout(section);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);

  auto* header = new QPushButton(section);
  header->setObjectName(QStringLiteral("AccountsHeader"));
  header->setCursor(Qt::PointingHandCursor);
  header->setFixedHeight(52);
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(6, 4, 8, 4);
  headerLayout->setSpacing(10);
  auto* logo = new QLabel(header);
  logo->setFixedSize(32, 32);
  setFittedPixmap(logo, SigninImages::fileOf(SigninImages::logoMark), 32);
  headerLayout->addWidget(logo);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(new AccountElidedLabel(QStringLiteral("AccountsTitle"), QStringLiteral("Cuentas conectadas"),
                                          TextStyle::body, header, TextWeight::semibold));
  texts->addWidget(
      new AccountElidedLabel(QStringLiteral("AccountsCount"), countText(accounts.size()), TextStyle::caption, header));
  headerLayout->addLayout(texts, 1);
  arrow_ = glyphLabel(QStringLiteral("AccountsArrow"), MaterialIcons::expandMore, 22, header);
  headerLayout->addWidget(arrow_);
  passClicksThrough(header);
  connect(header, &QPushButton::clicked, this, [this] { setAccountsExpanded(!expanded_); });
  layout->addWidget(header);

  accountList_ = new QScrollArea(section);
  accountList_->setObjectName(QStringLiteral("AccountList"));
  accountList_->setWidgetResizable(true);
  accountList_->setFrameShape(QFrame::NoFrame);
  accountList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar is shown permanently once there are more rows than fit, so it is plain that the list
  // goes on; up to three accounts need none.
  accountList_->setVerticalScrollBarPolicy(accounts.size() > kVisibleRows ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
  auto* rows = new QWidget;
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(kRowSpacing);
  for (const Session& account : accounts) {
    // Without a current tenant no row is marked. The row is created without a parent and gets one
    // when it is added to this layout.
    rowsLayout->addWidget(buildAccountRow(account, currentTenantId && account.tenantId == *currentTenantId));
  }
  accountList_->setWidget(rows);
  const auto shown = static_cast<int>(std::min<qsizetype>(accounts.size(), kVisibleRows));
  // Five accounts show 3 rows: 3 * 60 + 2 * 6 = 192. A single account gives 60 with no gap. The
  // section is built only for a list that is not empty, so shown is at least 1.
  accountList_->setFixedHeight(shown * kRowHeight + (shown - 1) * kRowSpacing);
  // The closed start has to match expanded_ being false and the expandMore arrow set above, or the
  // first click would do the opposite of what the arrow says.
  accountList_->setVisible(false);
  layout->addWidget(accountList_);
  return section;
}

// Blankness is judged on the trimmed text, but the name is returned as stored. The company goes
// first, then the user, then a general label.
QString AccountDropdown::rowTitle(const Session& account) {
  if (!account.companyName.trimmed().isEmpty()) return account.companyName;
  return account.fullName.trimmed().isEmpty() ? QStringLiteral("Cuenta de empresa") : account.fullName;
}

// A session with the RUC " 123 " gives "RUC: 123"; with a blank one and the tenant id "45" it
// gives "RUC: 45".
QString AccountDropdown::rowSubtitle(const Session& account) {
  const QString ruc = account.ruc.trimmed();
  return QStringLiteral("RUC: ") + (ruc.isEmpty() ? account.tenantId : ruc);
}

QPushButton* AccountDropdown::buildAccountRow(const Session& account, bool current) {
  const QString title = rowTitle(account);
  const QString company = account.companyName.trimmed();
  // Follows the same choice as rowTitle but trimmed, so a leading space never becomes the avatar's
  // letter. It stays empty when both names are blank, which gives "E" and not the "C" of the
  // general label.
  const QString named = company.isEmpty() ? account.fullName.trimmed() : company;
  auto* row = new QPushButton;
  row->setObjectName(QStringLiteral("AccountRow"));
  // The sheet selects on this property to highlight the row, its avatar and its title, so it is
  // set before the row is first styled.
  row->setProperty("current", current);
  row->setProperty("tenantId", account.tenantId);
  row->setCursor(Qt::PointingHandCursor);
  row->setFixedHeight(kRowHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(10, 6, 10, 6);
  layout->setSpacing(10);
  layout->addWidget(avatar(QStringLiteral("AvatarSmall"),
                           named.isEmpty() ? QStringLiteral("E") : named.left(1).toUpper(), 36, TextStyle::emphasis,
                           row));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(new AccountElidedLabel(QStringLiteral("AccountRowTitle"), title, TextStyle::body, row));
  texts->addWidget(
      new AccountElidedLabel(QStringLiteral("AccountRowSubtitle"), rowSubtitle(account), TextStyle::caption, row));
  layout->addLayout(texts, 1);
  // The active account carries a pill where the others have a chevron.
  if (current) {
    QLabel* pill = textLabel(QStringLiteral("Activo"), {TextStyle::overline, TextWeight::semibold}, row);
    pill->setObjectName(QStringLiteral("ActivePill"));
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(pill, 0, Qt::AlignVCenter);
  } else {
    layout->addWidget(glyphLabel(QStringLiteral("ChevronIcon"), MaterialIcons::chevronRight, 20, row));
  }
  passClicksThrough(row);
  // The session is copied into the handler, since the list passed to the constructor need not
  // outlive it. The active row reports its click too; what that means is left to the callback.
  connect(row, &QPushButton::clicked, this, [this, account] {
    if (actions_.selectAccount) actions_.selectAccount(account);
  });
  return row;
}

// The two buttons look like one bar: there is no gap, "side" rounds only the outer corners, and
// the right one has no left border, so a single line divides them. Equal stretch gives each of
// them half the width.
QWidget* AccountDropdown::buildActionBar() {
  auto* bar = new QWidget(content_);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const auto action = [bar](const QString& label, char16_t glyph, const char* side) {
    auto* button = new QPushButton(MaterialIcons::icon(glyph, ColorRole::accentText), label, bar);
    button->setObjectName(QStringLiteral("AccountAction"));
    button->setProperty("side", side);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
  };
  QPushButton* add = action(QStringLiteral("Añadir cuenta"), MaterialIcons::add, "left");
  QPushButton* logout = action(QStringLiteral("Cerrar sesión"), MaterialIcons::logout, "right");
  connect(add, &QPushButton::clicked, this, [this] { call(actions_.addAccount); });
  connect(logout, &QPushButton::clicked, this, [this] { call(actions_.logout); });
  layout->addWidget(add, 1);
  layout->addWidget(logout, 1);
  return bar;
}

// The stretches at both ends keep the two links and the dot centred as a group.
QWidget* AccountDropdown::buildFooter() {
  auto* footer = new QWidget(content_);
  auto* layout = new QHBoxLayout(footer);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  const auto link = [footer](const QString& label) {
    auto* button = new QPushButton(label, footer);
    button->setObjectName(QStringLiteral("FooterLink"));
    setTextStyle(button, TextStyle::caption);
    button->setCursor(Qt::PointingHandCursor);
    return button;
  };
  QPushButton* privacy = link(QStringLiteral("Política de Privacidad"));
  QPushButton* terms = link(QStringLiteral("Términos del Servicio"));
  connect(privacy, &QPushButton::clicked, this, [this] { call(actions_.privacy); });
  connect(terms, &QPushButton::clicked, this, [this] { call(actions_.terms); });
  QLabel* dot = textLabel(QStringLiteral("•"), {TextStyle::caption}, footer);
  dot->setObjectName(QStringLiteral("FooterDot"));
  layout->addStretch();
  layout->addWidget(privacy);
  layout->addWidget(dot);
  layout->addWidget(terms);
  layout->addStretch();
  return footer;
}

}  // namespace tallora
