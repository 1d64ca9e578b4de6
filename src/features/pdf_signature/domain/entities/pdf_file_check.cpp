#include "features/pdf_signature/domain/entities/pdf_file_check.h"

#include <QRegularExpression>

namespace tallora {

bool PdfFileCheck::isPdf(const QByteArray& bytes) { return bytes.left(1024).contains("%PDF-"); }

bool PdfFileCheck::hasSignature(const QByteArray& bytes) {
  if (!bytes.contains("/ByteRange")) return false;
  // "/Type /Sig" or "/FT /Sig", with or without the space.
  static const QRegularExpression signature(QStringLiteral(R"(/(Type|FT)\s*/Sig\b)"));
  return signature.match(QString::fromLatin1(bytes)).hasMatch();
}

}  // namespace tallora
