#pragma once

#if !defined(_WIN32)

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace tallora::testing {

// One raw queue on the private CUPS daemon that tests/host/run_with_cups.sh
// starts, whose device is a socket this object listens on: what the queue
// sends collects in `received`.
class CupsRawQueue {
 public:
  CupsRawQueue(QString server, QString name) : server_(std::move(server)), name_(std::move(name)) {
    QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { received += socket->readAll(); });
        QObject::connect(socket, &QTcpSocket::disconnected, [this] { ++closed; });
      }
    });
  }

  const QString& name() const { return name_; }
  QTcpServer& listener() { return listener_; }

  // Creates (or points again) the queue at this object's socket; empty on
  // success, otherwise what went wrong.
  QString create() {
    if (!listener_.isListening() && !listener_.listen(QHostAddress::LocalHost)) return listener_.errorString();
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(listener_.serverPort());
    return lpadmin({QStringLiteral("-p"), name_, QStringLiteral("-v"), device, QStringLiteral("-E")});
  }

  // Deletes the queue from the daemon; empty on success.
  QString remove() { return lpadmin({QStringLiteral("-x"), name_}); }

  // Waits until the queue has sent a job and closed its connection.
  bool waitForJob(int timeoutMs = 30000) {
    return QTest::qWaitFor([this] { return closed > 0; }, timeoutMs);
  }

  QByteArray received;
  int closed = 0;

 private:
  QString lpadmin(QStringList arguments) {
    QProcess process;
    process.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), server_} + arguments);
    if (!process.waitForFinished(20000)) return QStringLiteral("lpadmin no terminó");
    if (process.exitCode() != 0) return QString::fromLocal8Bit(process.readAllStandardError());
    return {};
  }

  QString server_;
  QString name_;
  QTcpServer listener_;
};

// The queue `kQueue` on that daemon for the test. Skips the test, saying why,
// when the daemon could not start. Set up after `Base`, a fixture of the
// test's own (a plain gtest fixture by default).
template <class Base = ::testing::Test>
class CupsRawQueueOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (Base::IsSkipped() || Base::HasFatalFailure()) return;
    server_ = qEnvironmentVariable("TALLORA_TEST_CUPS_SERVER");
    if (server_.isEmpty()) {
      const QString why = qEnvironmentVariable("TALLORA_TEST_CUPS_SKIP", QStringLiteral("no se inició un CUPS privado"));
      GTEST_SKIP() << "CUPS no disponible: " << why.toStdString();
    }
    cupsSetServer(server_.toUtf8().constData());
    queue_ = std::make_unique<CupsRawQueue>(server_, kQueue);
    const QString failure = queue_->create();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  }

  void TearDown() override {
    cupsSetServer(nullptr);
    Base::TearDown();
  }

  // Another raw queue on the same daemon, created for the test.
  std::unique_ptr<CupsRawQueue> addQueue(const QString& name) {
    auto queue = std::make_unique<CupsRawQueue>(server_, name);
    const QString failure = queue->create();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    return failure.isEmpty() ? std::move(queue) : nullptr;
  }

  bool waitForJob(int timeoutMs = 30000) { return queue_->waitForJob(timeoutMs); }
  const QByteArray& received() const { return queue_->received; }
  int closed() const { return queue_->closed; }

  inline static const QString kQueue = QStringLiteral("tallora-raw");
  QString server_;
  std::unique_ptr<CupsRawQueue> queue_;
};

using CupsRawQueueFixture = CupsRawQueueOn<>;

// One fixture class for every test of the suite "CupsRawPrinting" in a program
// (the filter that run_with_cups.sh runs under).
using CupsRawPrinting = CupsRawQueueFixture;

}  // namespace tallora::testing

#endif
