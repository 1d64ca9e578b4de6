#pragma once

#include "core/auth/session.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The saved company accounts as read from their stored text.
struct SavedAccounts {
  QList<Session> sessions;  // in stored order, one per tenant, brought up to date with their tokens' claims
  int dropped = 0;          // entries that could not be read
};

// Reads the stored list (a JSON array of session objects). An entry that
// cannot be read is dropped on its own, so the other companies' accounts
// survive; an entry whose tenant is blank or already listed is skipped. None
// when the text is not a JSON array at all.
std::optional<SavedAccounts> readSavedAccounts(const QString& text);

// The text stored for `sessions`.
QString savedAccountsText(const QList<Session>& sessions);

}  // namespace tallora
