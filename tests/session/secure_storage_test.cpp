/*
 * Runs the storage coroutines from plain gtest bodies by awaiting them, and checks the order,
 * lifetime and fallback of what they store. The queue tests put a recording in-memory backend
 * under two service instances and compare its log with the order in which callers resume. The
 * keychain tests either point the environment at no usable bus or run when TALLORA_KEYRING_TEST
 * selects a prepared keyring. The preferences tests write through one instance and read the same
 * file through another.
 */
#include "core/storage/keychain_secure_store.h"
#include "core/storage/preferences_service.h"
#include "core/storage/secure_storage_service.h"
#include "support/await_task.h"
#include "recording_secure_store.h"
#include "support/log_capture.h"

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;
using testing::RecordingSecureStore;

// Awaits `task` and then notes `label`, so tests see the order callers resume in.
template <typename T>
QCoro::Task<T> noting(QCoro::Task<T> task, QString label, QStringList* order) {
  // A void await yields nothing to keep in a variable, so this case needs its own branch, chosen
  // at compile time.
  if constexpr (std::is_void_v<T>) {
    try {
      // QCoro tasks start as soon as they are called, so the operation is already queued here and
      // this await only decides when the label is noted.
      co_await std::move(task);
      *order << label;
    } catch (...) {
      *order << label + QStringLiteral(" failed");
      // Rethrowing keeps the error in the returned task; otherwise the caller awaiting the failed
      // write would see a success.
      throw;
    }
  } else {
    // An exception passes through here without a label, so a failed read would show up as a
    // missing entry in the order.
    auto result = co_await std::move(task);
    *order << label;
    co_return result;
  }
}

TEST(SecureStorageService, RunsOperationsOneAtATimeInCallOrderPastAFailedWrite) {
  auto backend = std::make_shared<RecordingSecureStore>();
  // The backend logs this write before refusing it, so "write b" is in the log although nothing is
  // stored.
  backend->failingWrites.insert(QStringLiteral("b"));
  SecureStorageServiceImpl first(backend);
  SecureStorageServiceImpl second(backend);  // instances share the one queue
  QStringList order;

  // All six operations are started before the first one is awaited. They are therefore pending
  // together, and nothing in the test itself keeps them apart.
  auto writeA = noting(first.write(QStringLiteral("a"), QStringLiteral("1")), QStringLiteral("write a"), &order);
  auto writeB = noting(second.write(QStringLiteral("b"), QStringLiteral("2")), QStringLiteral("write b"), &order);
  auto readB = noting(first.read(QStringLiteral("b")), QStringLiteral("read b"), &order);
  auto readA1 = noting(second.read(QStringLiteral("a")), QStringLiteral("read a1"), &order);
  auto readA2 = noting(first.read(QStringLiteral("a")), QStringLiteral("read a2"), &order);
  auto readA3 = noting(second.read(QStringLiteral("a")), QStringLiteral("read a3"), &order);

  awaitTask(std::move(writeA));
  EXPECT_THROW(awaitTask(std::move(writeB)), StateError);
  // The refused write stored nothing and did not block the queue: the read behind it runs and
  // finds no value.
  EXPECT_EQ(awaitTask(std::move(readB)), std::nullopt);
  EXPECT_EQ(awaitTask(std::move(readA1)), QStringLiteral("1"));
  EXPECT_EQ(awaitTask(std::move(readA2)), QStringLiteral("1"));
  EXPECT_EQ(awaitTask(std::move(readA3)), QStringLiteral("1"));

  // The backend counts an operation as running across a zero-delay timer, which gives an
  // overlapping one time to start. A maximum of 1 means that each began after the previous one had
  // ended.
  EXPECT_EQ(backend->maxRunning, 1);
  // The log names keys, not callers, so the three reads of "a" look alike there; three entries
  // show that they were not merged. The labels in the order tell the callers apart.
  EXPECT_EQ(backend->log, QStringList({"write a", "write b", "read b", "read a", "read a", "read a"}));
  EXPECT_EQ(order, QStringList({"write a", "write b failed", "read b", "read a1", "read a2", "read a3"}));
}

TEST(SecureStorageService, ClearSessionDeletesTheEightSessionKeysInOrderAndKeepsSavedAccounts) {
  auto backend = std::make_shared<RecordingSecureStore>();
  SecureStorageServiceImpl storage(backend);
  awaitTask(storage.saveAccessToken(QStringLiteral("token")));
  awaitTask(storage.saveRole(QStringLiteral("OWNER")));
  awaitTask(storage.write(SecureStorageKeys::savedCompanyAccounts, QStringLiteral("[]")));
  // The saves above were logged too; clearing leaves just what clearSession does.
  backend->log.clear();

  awaitTask(storage.clearSession());

  QStringList expected;
  // The expectation is built from the key list itself, so it follows changes to that list and pins
  // the order and the single removal of each key.
  for (const auto& key : SecureStorageKeys::session) expected << QStringLiteral("remove ") + key;
  EXPECT_EQ(backend->log, expected);
  EXPECT_EQ(awaitTask(storage.getAccessToken()), std::nullopt);
  EXPECT_EQ(awaitTask(storage.getRole()), std::nullopt);
  EXPECT_EQ(awaitTask(storage.read(SecureStorageKeys::savedCompanyAccounts)), QStringLiteral("[]"));
}

TEST(SecureStorageService, TypedSaversStoreTheValueUntrimmed) {
  SecureStorageServiceImpl storage(std::make_shared<InMemorySecureStore>());
  awaitTask(storage.saveRefreshToken(QStringLiteral("  r1 ")));
  // Reading by key avoids the typed getter, so any trimming on the way out could not be mistaken
  // for trimming on the way in.
  EXPECT_EQ(awaitTask(storage.read(SecureStorageKeys::refreshToken)), QStringLiteral("  r1 "));
}

// Sets an environment variable (or unsets it, for a null value) while it lives.
class ScopedEnv {
 public:
  // Null and empty differ here: QByteArray() unsets the variable, while an empty but non-null
  // value sets it to an empty string.
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~ScopedEnv() {
    // The flag is needed because writing back the value of a variable that was not set would leave
    // it set and empty.
    if (had_) {
      qputenv(name_, previous_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  // The pointer is kept without a copy and used again in the destructor, so the name must outlive
  // the object, as a string literal does.
  const char* name_;
  bool had_;
  QByteArray previous_;
};

TEST(KeychainSecureStore, WithoutASecretServiceKeepsSecretsInMemoryWithOneWarning) {
  // D-Bus clients may look for a bus socket in XDG_RUNTIME_DIR when no address is set, so that
  // variable has to point at an empty directory as well.
  QTemporaryDir emptyRuntimeDir;
  struct Case {
    const char* what;
    QByteArray busAddress;
  };
  for (const auto& noBus : {Case{"bus address that answers nothing", "unix:path=/nonexistent/tallora-test-bus"},
                            Case{"no bus configured", QByteArray()}}) {
    SCOPED_TRACE(noBus.what);
    // Declared before the backend, so the variables are restored after the backend and the service
    // have been destroyed.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", noBus.busAddress);
    ScopedEnv runtime("XDG_RUNTIME_DIR", emptyRuntimeDir.path().toUtf8());
    tallora::testing::LogCapture logs;
    auto backend = std::make_shared<KeychainSecureStore>(QStringLiteral("com.tallora.tests.nobus"));
    SecureStorageServiceImpl storage(backend);
    const auto secret = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secreto-de-prueba.firma");

    EXPECT_EQ(awaitTask(storage.getAccessToken()), std::nullopt);
    awaitTask(storage.saveAccessToken(secret));
    awaitTask(storage.saveDeviceId(QStringLiteral("device-1")));

    EXPECT_TRUE(backend->usesMemoryFallback());
    // The token comes back although no service answered, so it was kept in memory by this backend.
    EXPECT_EQ(awaitTask(storage.getAccessToken()), secret);
    awaitTask(storage.clearSession());
    EXPECT_EQ(awaitTask(storage.getDeviceId()), std::nullopt);

    // Several operations met the missing service, yet one line was logged. The assertion stops the
    // test before first() could be called on an empty list.
    ASSERT_EQ(logs.lines().size(), 1) << logs.lines().join(u'\n').toStdString();
    EXPECT_TRUE(logs.lines().first().startsWith(QStringLiteral("[SECURE STORAGE]")));
    EXPECT_FALSE(logs.contains(secret));
    EXPECT_FALSE(logs.contains(QStringLiteral("device-1")));
  }
}

// Against a real secret service; the "session_keychain" CTest entry runs it
// on a private session bus with an unlocked keyring.
TEST(KeychainSecureStore, RealSecretServiceKeepsValuesAcrossStoreInstances) {
  // The other keyring test wants the value "no-default", so one environment runs at most one of
  // the two.
  if (qgetenv("TALLORA_KEYRING_TEST") != "1") {
    GTEST_SKIP() << "needs the private keyring that the session_keychain test entry starts";
  }
  const auto service = QStringLiteral("com.tallora.tests.keyring");
  const auto key = QStringLiteral("refresh_token");
  // The process id tells this run's value from one that an earlier run left in the keyring.
  const auto value = QStringLiteral("r-%1").arg(QCoreApplication::applicationPid());
  {
    // The block destroys the first store before the second one is created, so the value cannot
    // come from a living instance.
    auto backend = std::make_shared<KeychainSecureStore>(service);
    SecureStorageServiceImpl storage(backend);
    awaitTask(storage.write(key, value));
    // GTEST_SKIP returns from the whole test, not just from this block.
    if (backend->usesMemoryFallback()) GTEST_SKIP() << "no secret service answered";
  }
  auto backend = std::make_shared<KeychainSecureStore>(service);
  SecureStorageServiceImpl storage(backend);
  EXPECT_EQ(awaitTask(storage.read(key)), value);
  awaitTask(storage.remove(key));
  EXPECT_EQ(awaitTask(storage.read(key)), std::nullopt);
  awaitTask(storage.remove(key));  // removing a missing key succeeds
  // Neither the empty read nor the removal of a missing key counts as a failure of the service.
  EXPECT_FALSE(backend->usesMemoryFallback());
}

// A secret service whose keyring has no default collection finds nothing and
// refuses every write ("código 7"): sign-in must not stop there. Secrets stay
// in memory as where no keyring runs, and one line says the session will not
// be kept. The "session_keychain_no_default" CTest entry runs it against such a daemon.
TEST(KeychainSecureStore, AKeyringWithNoDefaultCollectionKeepsSecretsInMemoryWithOneWarning) {
  if (qgetenv("TALLORA_KEYRING_TEST") != "no-default") {
    GTEST_SKIP() << "needs the keyring without a default collection that session_keychain_no_default starts";
  }
  tallora::testing::LogCapture logs;
  auto backend = std::make_shared<KeychainSecureStore>(QStringLiteral("com.tallora.tests.nodefault"));
  SecureStorageServiceImpl storage(backend);
  const auto secret = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secreto-de-prueba.firma");

  EXPECT_EQ(awaitTask(storage.getAccessToken()), std::nullopt);  // the service answers: nothing there
  // An empty answer does not switch to memory; the refused write that follows does.
  EXPECT_FALSE(backend->usesMemoryFallback());
  awaitTask(storage.saveAccessToken(secret));
  awaitTask(storage.saveDeviceId(QStringLiteral("device-1")));
  EXPECT_TRUE(backend->usesMemoryFallback());
  // Once secrets live in this process, the backend reports no shared name.
  EXPECT_TRUE(backend->sharedName().isEmpty());
  EXPECT_EQ(awaitTask(storage.getAccessToken()), secret);

  ASSERT_EQ(logs.lines().size(), 1) << logs.lines().join(u'\n').toStdString();
  EXPECT_TRUE(logs.lines().first().contains(QStringLiteral("no se mantendrá"))) << logs.lines().first().toStdString();
  EXPECT_FALSE(logs.contains(secret));
}

// The preferences take their path from the directory, so the directory must be declared first; it
// is also removed last.
class PreferencesServiceTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  PreferencesServiceImpl preferences{dir.filePath(QStringLiteral("preferences.ini"))};
};

TEST_F(PreferencesServiceTest, ReadsWhatItWroteAndDefaultsBiometricsToOff) {
  EXPECT_FALSE(awaitTask(preferences.isBiometricEnabled()));
  EXPECT_EQ(awaitTask(preferences.getString(PreferenceKeys::themeMode)), std::nullopt);
  EXPECT_EQ(awaitTask(preferences.getBool(PreferenceKeys::assistantVoiceResponses)), std::nullopt);

  awaitTask(preferences.saveBiometricEnabled(true));
  // The comma checks that the text comes back as one string, not split or cut there.
  awaitTask(preferences.setString(PreferenceKeys::themeMode, QStringLiteral("dark, mostly")));
  awaitTask(preferences.setBool(PreferenceKeys::assistantVoiceResponses, false));

  // The first instance is still alive, so the values must reach the file without waiting for its
  // destructor.
  PreferencesServiceImpl reopened(dir.filePath(QStringLiteral("preferences.ini")));
  EXPECT_TRUE(awaitTask(reopened.isBiometricEnabled()));
  EXPECT_EQ(awaitTask(reopened.getString(PreferenceKeys::themeMode)), QStringLiteral("dark, mostly"));
  // A stored false is a value of its own, distinct from the nullopt of a key that was not written.
  EXPECT_EQ(awaitTask(reopened.getBool(PreferenceKeys::assistantVoiceResponses)), false);
}

TEST_F(PreferencesServiceTest, AValueThatIsNotABooleanReadsAsAbsent) {
  awaitTask(preferences.setString(PreferenceKeys::biometricEnabled, QStringLiteral("quizás")));
  EXPECT_EQ(awaitTask(preferences.getBool(PreferenceKeys::biometricEnabled)), std::nullopt);
  // The typed getter turns the absent value into its default, off.
  EXPECT_FALSE(awaitTask(preferences.isBiometricEnabled()));
}

TEST_F(PreferencesServiceTest, IntegersAreWrittenAndReadAsIntegers) {
  const QString key = QStringLiteral("pos_printer.paper_width");
  EXPECT_EQ(awaitTask(preferences.getInt(key)), std::nullopt);
  awaitTask(preferences.setInt(key, 58));
  PreferencesServiceImpl reopened(dir.filePath(QStringLiteral("preferences.ini")));
  EXPECT_EQ(awaitTask(reopened.getInt(key)), 58);
  awaitTask(preferences.setInt(key, -3));
  // This instance has already read 58 and still sees -3, so it does not hold on to an earlier
  // answer.
  EXPECT_EQ(awaitTask(reopened.getInt(key)), -3);
  // Only a whole number reads as one.
  for (const char* text : {"80 mm", "58.5", "1e2", "", "99999999999"}) {
    awaitTask(preferences.setString(key, QString::fromLatin1(text)));
    // The last text is all digits but exceeds a 32-bit int (2147483647), so it reads as absent
    // instead of wrapping round.
    EXPECT_EQ(awaitTask(reopened.getInt(key)), std::nullopt) << text;
  }
}

TEST(PreferencesService, ASaveThatCannotReachTheFileFails) {
  // Directories cannot be created under /proc, even by root, so the save fails whichever user runs
  // the test.
  PreferencesServiceImpl preferences(QStringLiteral("/proc/tallora-no-such-dir/preferences.ini"));
  EXPECT_THROW(awaitTask(preferences.setBool(PreferenceKeys::biometricEnabled, true)), StateError);
}

}  // namespace
}  // namespace tallora
