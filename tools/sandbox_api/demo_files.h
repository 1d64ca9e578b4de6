#pragma once

#include <QString>

namespace tallora::sandbox {

// What a newcomer needs to configure the demo company: an electronic
// signature (a throwaway self-signed certificate and key in a PKCS#12 file
// that `password` opens, made by the openssl tool) and a logo, written into
// `folder`. `error` says what failed, empty when both were written.
struct DemoFiles {
  QString certificate;
  QString logo;
  QString error;
};

DemoFiles writeDemoFiles(const QString& folder, const QString& password);

}  // namespace tallora::sandbox
