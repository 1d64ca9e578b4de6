#pragma once

#include "core/auth/session.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace tallora {

// "Elige una cuenta": one card per saved company account (newest first), then
// "Agregar otra cuenta" and "Cerrar sesión de todas las cuentas".
class AccountChooser : public QWidget {
  Q_OBJECT

 public:
  explicit AccountChooser(QWidget* parent = nullptr);

  void setAccounts(const QList<Session>& accounts);
  const QList<Session>& accounts() const { return accounts_; }
  QList<QPushButton*> cards() const { return cards_; }
  QPushButton* addAccountButton() const { return add_; }
  QPushButton* logoutAllButton() const { return logoutAll_; }

  // Cards work when no sign-in request and no switch runs; the two buttons
  // only need no sign-in request.
  void setBusy(bool signingIn, bool switching);

  // The avatar's letter: the trimmed name's first character upper-cased, "E" without a name.
  static QString avatarLetter(const QString& fullName);
  // The stored name, or "Cuenta de empresa" when it is blank.
  static QString displayName(const QString& fullName);
  // The role and the company: its name, or "Empresa" and its tenant id when the server sent no name.
  static QString detailLine(const Session& account);

 signals:
  void accountChosen(const Session& account);
  void addAccountRequested();
  void logoutAllRequested();

 private:
  QPushButton* makeCard(const Session& account);

  QList<Session> accounts_;
  QList<QPushButton*> cards_;
  QVBoxLayout* cardColumn_;
  QPushButton* add_;
  QPushButton* logoutAll_;
  bool signingIn_ = false;
  bool switching_ = false;
};

}  // namespace tallora
