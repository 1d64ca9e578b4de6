/*
 * Produces the demo company's signature file and logo, the first by running the openssl tool twice
 * and the second by painting an image. The two are made independently, so a failed certificate
 * still leaves a logo, and the result carries a path only for what was made.
 */
#include "sandbox_api/demo_files.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace tallora::sandbox {
namespace {

// False when the tool cannot start, takes over 30 seconds, crashes or exits with an error code.
bool runOpenssl(const QString& folder, const QStringList& arguments) {
  QProcess openssl;
  openssl.setWorkingDirectory(folder);
  openssl.start(QStringLiteral("openssl"), arguments);
  return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

bool writeLogo(const QString& path) {
  QImage logo(256, 256, QImage::Format_ARGB32);
  logo.fill(QColor(0x1e, 0x5a, 0xa8));
  QPainter painter(&logo);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(160);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("T"));
  // The painter has to let go of the image before it is saved.
  painter.end();
  return logo.save(path, "PNG");
}

}  // namespace

DemoFiles writeDemoFiles(const QString& folder, const QString& password) {
  DemoFiles files;
  if (!QDir().mkpath(folder)) {
    files.error = QStringLiteral("cannot create ") + folder;
    return files;
  }
  const QDir target(folder);
  // The key never leaves a scratch folder; only the PKCS#12 file is kept.
  QTemporaryDir scratch;
  // The steps are chained: the export reads the key and certificate that the first command left in
  // the scratch folder, so it runs only if that succeeded.
  const bool made =
      scratch.isValid() &&
      runOpenssl(scratch.path(), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem", "-out",
                                  "cert.pem", "-days", "365", "-subj", "/CN=Firma de prueba Tallora/O=Demo"}) &&
      runOpenssl(scratch.path(), {"pkcs12", "-export", "-inkey", "key.pem", "-in", "cert.pem", "-out",
                                  target.filePath(QStringLiteral("firma-demo.p12")), "-passout", "pass:" + password});
  if (made) {
    files.certificate = target.filePath(QStringLiteral("firma-demo.p12"));
    QFile::setPermissions(files.certificate, QFile::ReadOwner | QFile::WriteOwner);
  } else {
    files.error = QStringLiteral("the openssl tool could not make the demo certificate");
  }
  const QString logo = target.filePath(QStringLiteral("logo-demo.png"));
  if (writeLogo(logo)) {
    // An earlier certificate error is kept rather than overwritten by the logo's.
    files.logo = logo;
  } else if (files.error.isEmpty()) {
    files.error = QStringLiteral("cannot write ") + logo;
  }
  return files;
}

}  // namespace tallora::sandbox
