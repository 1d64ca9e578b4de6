// The local API for the demo run: `sandbox_api --port 18080`.
#include "sandbox_api/demo_files.h"
#include "sandbox_api/invoice_routes.h"
#include "sandbox_api/routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/taxpayer_routes.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTime>

#include <cstdio>

int main(int argc, char** argv) {
  // Report PDFs are drawn with QtGui; no screen is needed for that.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0 picks a free one)."),
                    QStringLiteral("port"), QStringLiteral("18080")});
  parser.process(app);

  tallora::sandbox::SandboxServer server;
  tallora::sandbox::installRoutes(server);
  // Tokens are signed with a random secret unless the operator gives one.
  if (const QByteArray secret = qgetenv("SANDBOX_JWT_SECRET"); !secret.isEmpty()) {
    tallora::sandbox::SandboxAuth::of(server)->setSecret(secret);
  }
  // Short-lived access tokens, to watch renewals in a run of a few minutes.
  if (const int seconds = qEnvironmentVariableIntValue("SANDBOX_ACCESS_TOKEN_SECONDS"); seconds > 0) {
    tallora::sandbox::SandboxAuth::of(server)->setAccessTokenLifetime(std::chrono::seconds(seconds));
  }
  // Slow renewals, to watch two windows renew and sign out over one keyring.
  if (const int seconds = qEnvironmentVariableIntValue("SANDBOX_REFRESH_DELAY_SECONDS"); seconds > 0) {
    auto* auth = tallora::sandbox::SandboxAuth::of(server);
    auth->setRefreshDelay(std::chrono::seconds(seconds));
    auth->setRefreshObserver([seconds] {
      std::printf("%s renewal accepted; answered in %d s\n",
                  qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))), seconds);
      std::fflush(stdout);
    });
  }
  // One slow route, to watch what a screen does while its reply is late
  // (SANDBOX_SLOW_PATH=/emission-points/establishment/ SANDBOX_SLOW_SECONDS=6).
  if (const int seconds = qEnvironmentVariableIntValue("SANDBOX_SLOW_SECONDS"); seconds > 0) {
    server.setSlowPath(qEnvironmentVariable("SANDBOX_SLOW_PATH", QStringLiteral("/")), std::chrono::seconds(seconds));
  }
  // The demo user's password and one-time code: given by the operator or made now.
  auto* signin = tallora::sandbox::SandboxSignin::of(server);
  if (const QByteArray password = qgetenv("SANDBOX_DEMO_PASSWORD"); !password.isEmpty()) {
    signin->setDemoPassword(QString::fromUtf8(password));
  }
  // The recovery mail is printed, as a mail catcher would show it.
  signin->setMailbox([](const QString& email, const QString& link) {
    std::printf("Recovery mail to %s: %s\n", qPrintable(email), qPrintable(link));
    std::fflush(stdout);
  });
  if (const QByteArray code = qgetenv("SANDBOX_DEMO_OTP"); !code.isEmpty()) signin->setOtpCode(QString::fromUtf8(code));
  // A demo company with its signature and logo, so that a sign-in lands on the dashboard.
  if (qEnvironmentVariableIntValue("SANDBOX_DEMO_CONFIGURED") == 1) {
    auto* companies = tallora::sandbox::SandboxTaxpayers::of(server);
    const QString tenant = tallora::sandbox::SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);
  }
  // Invoices whose creation goes through but whose reply is lost, to walk a
  // sale the app must resend under its key (after a restart, say).
  if (const int lost = qEnvironmentVariableIntValue("SANDBOX_LOSE_INVOICE_REPLIES"); lost > 0) {
    tallora::sandbox::SandboxInvoices::of(server)->dropCreateReplies(lost);
  }
  const quint16 port = server.listen(static_cast<quint16>(parser.value(QStringLiteral("port")).toUInt()));
  if (port == 0) {
    std::fprintf(stderr, "sandbox_api: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value("port")));
    return 1;
  }
  std::printf("Sandbox API listening on %s\n", qPrintable(server.baseUrl()));
  std::printf("Demo user: %s  password: %s  one-time code: %s\n", qPrintable(signin->demoUser().email),
              qPrintable(signin->demoUser().password), qPrintable(signin->otpCode()));
  // A certificate and a logo to configure the demo company with: the first
  // sign-in asks for both. The certificate's password is new at every start
  // unless the operator gives one.
  QString certificatePassword = qEnvironmentVariable("SANDBOX_DEMO_CERT_PASSWORD");
  if (certificatePassword.isEmpty()) {
    QByteArray random(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    certificatePassword = QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding));
  }
  QString demoFolder = qEnvironmentVariable("SANDBOX_DEMO_DIR");
  if (demoFolder.isEmpty()) {
    demoFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                     .filePath(QStringLiteral("tallora-sandbox/demo"));
  }
  const tallora::sandbox::DemoFiles demo = tallora::sandbox::writeDemoFiles(demoFolder, certificatePassword);
  if (!demo.certificate.isEmpty()) {
    std::printf("Demo certificate: %s  password: %s\n", qPrintable(QDir::toNativeSeparators(demo.certificate)),
                qPrintable(certificatePassword));
  }
  if (!demo.logo.isEmpty()) std::printf("Demo logo: %s\n", qPrintable(QDir::toNativeSeparators(demo.logo)));
  if (!demo.error.isEmpty()) std::fprintf(stderr, "sandbox_api: demo files: %s\n", qPrintable(demo.error));
  std::printf("Second company of the demo user (add it with \"Añadir cuenta\"): %s, same password\n",
              qPrintable(signin->secondDemoAccount().email));
  std::fflush(stdout);
  return app.exec();
}
