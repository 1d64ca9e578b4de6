#include "app/qt_translations.h"

#include "core/logging/debug_console.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tallora {

void installQtTranslations() {
  static QTranslator* installed = nullptr;
  if (installed || !QCoreApplication::instance()) return;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "es_EC" falls back to the Spanish file Qt ships ("qtbase_es.qm").
  if (!translator->load(QLocale(QLocale::Spanish, QLocale::Ecuador), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    debugLog(QStringLiteral("[BOOTSTRAP] No se encontraron las traducciones de Qt al español."));
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
}

}  // namespace tallora
