#pragma once

#include "core/storage/secure_store_backend.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tallora {

// Keys of the secure store.
namespace SecureStorageKeys {
inline const QString accessToken = QStringLiteral("access_token");
inline const QString refreshToken = QStringLiteral("refresh_token");
inline const QString userId = QStringLiteral("user_id");
inline const QString tenantId = QStringLiteral("tenant_id");
inline const QString role = QStringLiteral("role");
inline const QString fullName = QStringLiteral("full_name");
inline const QString sessionId = QStringLiteral("session_id");
inline const QString deviceId = QStringLiteral("device_id");
inline const QString companyName = QStringLiteral("company_name");
inline const QString companyRuc = QStringLiteral("company_ruc");
inline const QString savedCompanyAccounts = QStringLiteral("saved_company_accounts_v1");
// The id of the last session a user signed out of. Outlives the session keys:
// a renewal that another window started before the logout reads it to learn
// that the pair it brings must not be stored.
inline const QString closedSessionId = QStringLiteral("closed_session_id");
// The signed-in session's keys, in the order they are cleared.
inline const QStringList session = {accessToken, refreshToken, userId,      tenantId,  role,
                                    fullName,    sessionId,    deviceId,    companyName, companyRuc};
}  // namespace SecureStorageKeys

// The only gateway to the secure store. Every operation of every instance runs
// through one process-wide FIFO queue, so reads and writes never overlap and a
// read sees every write issued before it. Store failures reach the caller of
// that operation; the queue goes on.
class SecureStorageService {
 public:
  virtual ~SecureStorageService() = default;

  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<> write(QString key, QString value) = 0;
  virtual QCoro::Task<> remove(QString key) = 0;

  QCoro::Task<std::optional<QString>> getAccessToken() { return read(SecureStorageKeys::accessToken); }
  QCoro::Task<> saveAccessToken(QString value) { return write(SecureStorageKeys::accessToken, value); }
  QCoro::Task<std::optional<QString>> getRefreshToken() { return read(SecureStorageKeys::refreshToken); }
  QCoro::Task<> saveRefreshToken(QString value) { return write(SecureStorageKeys::refreshToken, value); }
  QCoro::Task<std::optional<QString>> getUserId() { return read(SecureStorageKeys::userId); }
  QCoro::Task<> saveUserId(QString value) { return write(SecureStorageKeys::userId, value); }
  QCoro::Task<std::optional<QString>> getTenantId() { return read(SecureStorageKeys::tenantId); }
  QCoro::Task<> saveTenantId(QString value) { return write(SecureStorageKeys::tenantId, value); }
  QCoro::Task<std::optional<QString>> getRole() { return read(SecureStorageKeys::role); }
  QCoro::Task<> saveRole(QString value) { return write(SecureStorageKeys::role, value); }
  QCoro::Task<std::optional<QString>> getFullName() { return read(SecureStorageKeys::fullName); }
  QCoro::Task<> saveFullName(QString value) { return write(SecureStorageKeys::fullName, value); }
  QCoro::Task<std::optional<QString>> getSessionId() { return read(SecureStorageKeys::sessionId); }
  QCoro::Task<> saveSessionId(QString value) { return write(SecureStorageKeys::sessionId, value); }
  QCoro::Task<std::optional<QString>> getDeviceId() { return read(SecureStorageKeys::deviceId); }
  QCoro::Task<> saveDeviceId(QString value) { return write(SecureStorageKeys::deviceId, value); }
  QCoro::Task<std::optional<QString>> getCompanyName() { return read(SecureStorageKeys::companyName); }
  QCoro::Task<> saveCompanyName(QString value) { return write(SecureStorageKeys::companyName, value); }
  QCoro::Task<std::optional<QString>> getCompanyRuc() { return read(SecureStorageKeys::companyRuc); }
  QCoro::Task<> saveCompanyRuc(QString value) { return write(SecureStorageKeys::companyRuc, value); }
  QCoro::Task<std::optional<QString>> getClosedSessionId() { return read(SecureStorageKeys::closedSessionId); }
  QCoro::Task<> saveClosedSessionId(QString value) { return write(SecureStorageKeys::closedSessionId, value); }

  // Deletes the session keys one after the other; the saved accounts stay.
  QCoro::Task<> clearSession();

  // The backend's name for other processes (SecureStoreBackend::sharedName).
  virtual QString sharedName() const { return {}; }
  // Names the secrets behind this service within the process: services over
  // the same backend object give the same name.
  virtual QString scope() const;
};

class SecureStorageServiceImpl final : public SecureStorageService {
 public:
  explicit SecureStorageServiceImpl(std::shared_ptr<SecureStoreBackend> backend);

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;
  QString sharedName() const override { return backend_->sharedName(); }
  QString scope() const override;

 private:
  std::shared_ptr<SecureStoreBackend> backend_;
};

}  // namespace tallora
