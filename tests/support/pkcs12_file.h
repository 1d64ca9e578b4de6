#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tallora::testing {

// A throwaway electronic signature: a self-signed certificate and its key in
// a PKCS#12 file that `password` opens, made by the openssl tool for this
// run (no key is kept in the sources). Empty when the tool is missing.
inline QByteArray pkcs12File(const QString& password) {
  QTemporaryDir dir;
  const auto run = [&dir](const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
  };
  const bool made =
      run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", "key.pem",
           "-out", "cert.pem", "-days", "2", "-subj", "/CN=Firma de prueba"}) &&
      run({"pkcs12", "-export", "-inkey", "key.pem", "-in", "cert.pem", "-out", "firma.p12", "-passout",
           "pass:" + password});
  if (!made) return {};
  QFile file(QDir(dir.path()).filePath(QStringLiteral("firma.p12")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tallora::testing
