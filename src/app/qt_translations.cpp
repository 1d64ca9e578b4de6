#include "app/qt_translations.h"

#include "core/logging/debug_console.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tallora {

void installQtTranslations() {
  static QTranslator* installed = nullptr;
  if (installed || !QCoreApplication::instance()) return;
  const QLocale spanish(QLocale::Spanish, QLocale::Ecuador);
  // Month and day names (the date picker's) come from the default locale,
  // which is otherwise the machine's. A widget takes it when it is made, and
  // the host's window was made before this: the change event passes it to
  // every window already open and their children.
  QLocale::setDefault(spanish);
  QEvent changed(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &changed);
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "es_EC" falls back to the Spanish file Qt ships ("qtbase_es.qm").
  if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    debugLog(QStringLiteral("[BOOTSTRAP] No se encontraron las traducciones de Qt al español."));
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
}

}  // namespace tallora
