#pragma once

#if !defined(_WIN32)

#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace tallora::testing {

// A raw queue on the private CUPS daemon that tests/host/run_with_cups.sh
// starts, whose device is a socket this fixture listens on: what the queue
// sends collects in `received_`. Skips the test, saying why, when the daemon
// could not start. Set up after `Base`, a fixture of the test's own (a plain
// gtest fixture by default).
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
    ASSERT_TRUE(listener_.listen(QHostAddress::LocalHost));
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(listener_.serverPort());
    QProcess lpadmin;
    lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-h"), server_, QStringLiteral("-p"), kQueue,
                                              QStringLiteral("-v"), device, QStringLiteral("-E")});
    ASSERT_TRUE(lpadmin.waitForFinished(20000));
    ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();
    QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = listener_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { received_ += socket->readAll(); });
        QObject::connect(socket, &QTcpSocket::disconnected, [this] { ++closed_; });
      }
    });
  }

  void TearDown() override {
    cupsSetServer(nullptr);
    Base::TearDown();
  }

  // Waits until the queue has sent a job and closed its connection.
  bool waitForJob(int timeoutMs = 30000) {
    return QTest::qWaitFor([this] { return closed_ > 0; }, timeoutMs);
  }

  inline static const QString kQueue = QStringLiteral("tallora-raw");
  QString server_;
  QTcpServer listener_;
  QByteArray received_;
  int closed_ = 0;
};

using CupsRawQueueFixture = CupsRawQueueOn<>;

// One fixture class for every test of the suite "CupsRawPrinting" in a program
// (the filter that run_with_cups.sh runs under).
using CupsRawPrinting = CupsRawQueueFixture;

}  // namespace tallora::testing

#endif
