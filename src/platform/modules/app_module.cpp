/*
 * Finds the folder of the library this code is built into, makes paths to the files and modules in
 * it, and resolves exported functions from those modules. The folder comes from the address of a
 * function defined here, so it does not depend on the working directory. Loading checks that the
 * file exists before asking the system loader, so a missing file and a failed load give the user
 * different messages.
 */
#include "platform/modules/app_module.h"

#include <QFileInfo>
#include <QLibrary>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tallora {

QString appModuleDirectory() {
  // This function's own library: libapp_core beside libapp in data/.
  const auto* self = reinterpret_cast<const void*>(&appModuleDirectory);
#ifdef Q_OS_WIN
  HMODULE handle = nullptr;
  wchar_t path[MAX_PATH] = {};
  // The first flag makes the second argument an address instead of a module name. The other leaves
  // the reference count alone, so the handle is borrowed and must not be freed.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(self), &handle) ||
      GetModuleFileNameW(handle, path, MAX_PATH) == 0) {
    return QString();
  }
  return QFileInfo(QString::fromWCharArray(path)).absolutePath();
#else
  Dl_info info{};
  if (dladdr(self, &info) == 0 || !info.dli_fname) return QString();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
}

QString appDataFile(const QString& relativePath) {
  return appModuleDirectory() + QLatin1Char('/') + relativePath;
}

QString appModuleFile(const QString& library) {
#ifdef Q_OS_WIN
  return library + QStringLiteral(".dll");
#else
  return QStringLiteral("lib") + library + QStringLiteral(".so");
#endif
}

AppModuleFunctionPointer loadAppModuleFunction(const QString& library, const char* name, const QString& what,
                                               QString& error) {
  const QString file = appModuleFile(library);
  const QString path = appModuleDirectory() + QLatin1Char('/') + file;
  if (!QFileInfo::exists(path)) {
    error = QStringLiteral("No se pudo cargar el módulo de %1: falta el archivo %2 junto a la aplicación. "
                           "Reinstale la aplicación.")
                .arg(what, file);
    qWarning("%s", qPrintable(error));
    return nullptr;
  }
  // Kept loaded for the rest of the run: the objects it made outlive any handle.
  QLibrary module(path);
  // Destroying a QLibrary does not unload it, so the pointer stays usable after `module` goes out
  // of scope.
  const AppModuleFunctionPointer function = module.resolve(name);
  if (!function) {
    error = QStringLiteral("No se pudo cargar el módulo de %1 (%2). Reinstale la aplicación. Detalle: %3")
                .arg(what, file, module.errorString());
    qWarning("%s", qPrintable(error));
  }
  return function;
}

}  // namespace tallora
