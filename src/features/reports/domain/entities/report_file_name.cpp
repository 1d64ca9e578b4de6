/*
 * Builds a PDF's file name from free text, replacing characters one for one: "001/2 a" becomes
 * "001_2_a".
 */
#include "features/reports/domain/entities/report_file_name.h"

namespace tallora {

QString reportFileName(const QString& prefix, const QString& text) {
  QString safe;
  safe.reserve(text.size());
  for (const QChar c : text) {
    const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                      c == u'_';
    safe += kept ? c : QChar(u'_');
  }
  // Cut to 120 before the extension is added, so a long text never costs the name its ".pdf".
  return prefix + safe.left(120) + QStringLiteral(".pdf");
}

}  // namespace tallora
