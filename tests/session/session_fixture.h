/*
 * Gives session tests a service wired to in-memory storage and a manual clock, plus accounts to
 * feed it. Accounts are built from the clock's current time, saved through the service, and read
 * back either as parsed sessions or as the raw stored JSON.
 */
#pragma once

#include "support/await_task.h"
#include "qt_printers.h"
#include "core/auth/session.h"
#include "core/auth/session_service.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "jwt_factory.h"
#include "support/manual_clock.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <chrono>

namespace tallora::testing {

// A session service over a real secure-storage queue and an in-memory store,
// with a clock the test moves.
class SessionFixture : public ::testing::Test {
 protected:
  // An account of `tenantId` whose access token expires `validFor` from now.
  Session account(const QString& tenantId, std::chrono::seconds validFor = std::chrono::hours(1),
                  QJsonObject extraClaims = {}) const {
    // Ids derive from the tenant: "t1" gives user-t1, refresh-t1 and session-t1, while the device
    // is the same for every account. A negative validFor gives an expired token.
    const QString userId = QStringLiteral("user-") + tenantId;
    return Session{
        .accessToken = accessToken(userId, tenantId, clock.now().addSecs(validFor.count()), extraClaims),
        .refreshToken = QStringLiteral("refresh-") + tenantId,
        .userId = userId,
        .fullName = QStringLiteral("Usuario ") + tenantId,
        .role = QStringLiteral("OWNER"),
        .tenantId = tenantId,
        .sessionId = QStringLiteral("session-") + tenantId,
        .deviceId = QStringLiteral("device-1"),
    };
  }

  // A missing key and text that is not a JSON array both give an empty array.
  QJsonArray savedAccountsJson() {
    const auto raw = awaitTask(storage->read(SecureStorageKeys::savedCompanyAccounts));
    return raw ? QJsonDocument::fromJson(raw->toUtf8()).array() : QJsonArray();
  }

  QStringList savedTenants() {
    QStringList tenants;
    for (const auto& session : awaitTask(service->getSavedSessions())) tenants << session.tenantId;
    return tenants;
  }

  // Declaration order matters: the storage is built from the backend, and the service from the
  // storage and the clock.
  ManualClock clock;
  std::shared_ptr<InMemorySecureStore> backend = std::make_shared<InMemorySecureStore>();
  std::shared_ptr<SecureStorageService> storage = std::make_shared<SecureStorageServiceImpl>(backend);
  std::shared_ptr<SessionServiceImpl> service = std::make_shared<SessionServiceImpl>(storage, clock);
};

}  // namespace tallora::testing
