#pragma once

#include <QString>

namespace tallora {

// How the environment badge names an environment and what its owner may switch to.
struct TaxpayerEnvironment {
  enum class Tone { green, orange, blue, grey };

  // Trimmed and upper-cased; "PROD"/"PRODUCTION" → PRODUCTION, "DEV"/"DEVELOPMENT" → DEV.
  static QString normalize(const QString& environment);
  static QString label(const QString& normalized);
  static Tone tone(const QString& normalized);
  // TEST from production, PRODUCTION from anything else.
  static QString switchTarget(const QString& normalized);
  static QString switchTitle(const QString& normalized);
  static QString switchSubtitle(const QString& normalized);
  // "Producción" or "Pruebas".
  static QString currentName(const QString& normalized);
  // The stored role, trimmed and upper-cased, is "OWNER" (no role aliases).
  static bool isOwner(const QString& role);
};

}  // namespace tallora
