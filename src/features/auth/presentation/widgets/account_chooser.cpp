/*
 * Shows the saved accounts as a column of clickable cards between a heading and two buttons, and
 * turns clicks into signals without acting on them. The constructor lays out the fixed parts once
 * and leaves the card column empty; setAccounts fills it and can be called again with another
 * list. The busy flags are stored because cards come and go: setBusy applies them to the present
 * cards, and setAccounts applies them again to the new ones.
 */
#include "features/auth/presentation/widgets/account_chooser.h"

#include "presentation/theme/material_icons.h"
#include "presentation/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

AccountChooser::AccountChooser(QWidget* parent)
    : QWidget(parent),
      add_(new QPushButton(QStringLiteral("Agregar otra cuenta"), this)),
      logoutAll_(new QPushButton(QStringLiteral("Cerrar sesión de todas las cuentas"), this)) {
  setObjectName(QStringLiteral("AccountChooser"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title = new QLabel(QStringLiteral("Elige una cuenta"), this);
  title->setProperty("textRole", "heading");
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  column->addSpacing(8);
  auto* line = new QLabel(QStringLiteral("Continúa administrando una de tus empresas."), this);
  line->setProperty("textRole", "subheading");
  line->setAlignment(Qt::AlignCenter);
  line->setWordWrap(true);
  column->addWidget(line);
  column->addSpacing(24);
  cardColumn_ = new QVBoxLayout;
  cardColumn_->setSpacing(10);
  column->addLayout(cardColumn_);
  column->addSpacing(20);
  add_->setObjectName(QStringLiteral("AddAccountButton"));
  add_->setProperty("variant", "outlined");
  add_->setCursor(Qt::PointingHandCursor);
  column->addWidget(add_);
  column->addSpacing(8);
  logoutAll_->setObjectName(QStringLiteral("LogoutAllButton"));
  logoutAll_->setProperty("variant", "text");
  logoutAll_->setCursor(Qt::PointingHandCursor);
  column->addWidget(logoutAll_, 0, Qt::AlignHCenter);
  connect(add_, &QPushButton::clicked, this, &AccountChooser::addAccountRequested);
  connect(logoutAll_, &QPushButton::clicked, this, &AccountChooser::logoutAllRequested);
}

QString AccountChooser::avatarLetter(const QString& fullName) {
  const QString name = fullName.trimmed();
  return name.isEmpty() ? QStringLiteral("E") : name.left(1).toUpper();
}

QString AccountChooser::displayName(const QString& fullName) {
  return fullName.trimmed().isEmpty() ? QStringLiteral("Cuenta de empresa") : fullName;
}

void AccountChooser::setAccounts(const QList<Session>& accounts) {
  accounts_ = accounts;
  // Deletion is deferred because a card may be the sender of the click that led here, and deleting
  // it at once would destroy it inside its own signal. The list is cleared right away, so later
  // calls no longer touch the old cards.
  for (QPushButton* card : std::as_const(cards_)) card->deleteLater();
  cards_.clear();
  for (const Session& account : accounts_) {
    QPushButton* card = makeCard(account);
    cardColumn_->addWidget(card);
    cards_.append(card);
  }
  // New buttons start enabled, so the stored flags are applied again; otherwise a refresh during a
  // sign-in would bring clickable cards.
  setBusy(signingIn_, switching_);
  if (!cards_.isEmpty()) {
    // The focus chain follows creation order and add_ is older than the cards, so it is moved
    // behind the last one.
    setTabOrder(cards_.last(), add_);
    for (qsizetype i = 0; i + 1 < cards_.size(); ++i) setTabOrder(cards_[i], cards_[i + 1]);
  }
}

// Role "Admin" with a blank company and tenant "7" gives "Admin · Empresa 7"; with the company "
// Sol " it gives "Admin · Sol".
QString AccountChooser::detailLine(const Session& account) {
  const QString company = account.companyName.trimmed();
  return account.role + (company.isEmpty() ? QStringLiteral(" · Empresa ") + account.tenantId : QStringLiteral(" · ") + company);
}

QPushButton* AccountChooser::makeCard(const Session& account) {
  auto* card = new QPushButton(this);
  card->setObjectName(QStringLiteral("AccountCard"));
  card->setProperty("variant", "accountCard");
  card->setCursor(Qt::PointingHandCursor);
  // A button's size hint counts its own text and icon, not a layout placed inside it, so the
  // height is set by hand.
  card->setMinimumHeight(68);
  card->setAccessibleName(displayName(account.fullName));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(14, 10, 12, 10);
  row->setSpacing(12);
  auto* avatar = new QLabel(avatarLetter(account.fullName), card);
  avatar->setObjectName(QStringLiteral("AccountAvatar"));
  avatar->setProperty("textRole", "avatar");
  avatar->setFixedSize(40, 40);
  avatar->setAlignment(Qt::AlignCenter);
  row->addWidget(avatar);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new QLabel(displayName(account.fullName), card);
  name->setObjectName(QStringLiteral("AccountName"));
  name->setProperty("textRole", "cardTitle");
  name->setTextFormat(Qt::PlainText);
  texts->addWidget(name);
  auto* line = new ElidedLabel(detailLine(account), card);
  line->setObjectName(QStringLiteral("AccountDetail"));
  line->setProperty("textRole", "cardSubtitle");
  texts->addWidget(line);
  row->addLayout(texts, 1);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), card);
  chevron->setProperty("textRole", "chevron");
  chevron->setFont(MaterialIcons::font(22));
  row->addWidget(chevron);
  // The labels cover the button and would take its clicks and hover. The cast gives the braced
  // list a single element type.
  for (QLabel* label : {avatar, name, static_cast<QLabel*>(line), chevron}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The session is captured by value, so the card does not depend on accounts_, which the next
  // setAccounts replaces.
  connect(card, &QPushButton::clicked, this, [this, account] { emit accountChosen(account); });
  return card;
}

void AccountChooser::setBusy(bool signingIn, bool switching) {
  signingIn_ = signingIn;
  switching_ = switching;
  for (QPushButton* card : std::as_const(cards_)) card->setEnabled(!signingIn && !switching);
  add_->setEnabled(!signingIn);
  logoutAll_->setEnabled(!signingIn);
}

}  // namespace tallora
