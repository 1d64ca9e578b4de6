#include "sandbox_api/demo_files.h"

#include <QFile>
#include <QImage>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora {
namespace {

bool opens(const QString& path, const QString& password) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QSslKey key;
  QSslCertificate certificate;
  return QSslCertificate::importPkcs12(&file, &key, &certificate, nullptr, password.toUtf8()) && !key.isNull();
}

// The files the sandbox hands a newcomer for "Configura tu empresa": a
// signature the printed password opens (and no other does) and a logo.
TEST(SandboxDemoFilesTest, TheCertificateOpensWithItsPasswordAndTheLogoIsAnImage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const sandbox::DemoFiles files = sandbox::writeDemoFiles(dir.filePath(QStringLiteral("demo")), QStringLiteral("Pq7-x_2"));
  ASSERT_TRUE(files.error.isEmpty()) << files.error.toStdString();
  EXPECT_TRUE(opens(files.certificate, QStringLiteral("Pq7-x_2")));
  EXPECT_FALSE(opens(files.certificate, QStringLiteral("otra")));
  EXPECT_FALSE(QImage(files.logo).isNull());
}

}  // namespace
}  // namespace tallora
