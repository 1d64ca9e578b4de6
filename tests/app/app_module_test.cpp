#include "platform/modules/app_module.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace tallora::testing {
namespace {

// The modules sit beside the app's own library, where the build puts them.
// (Checked without loading one: the running app's test counts what is mapped.)
TEST(AppModule, TheModulesAreBesideTheAppLibrary) {
  const QString folder = appModuleDirectory() + QLatin1Char('/');
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("libapp_core.so"))) << folder.toStdString();
  for (const char* module : {"tallora_pdf", "tallora_charts", "tallora_camera_scanning", "tallora_speech"}) {
    EXPECT_TRUE(QFileInfo::exists(folder + appModuleFile(QString::fromLatin1(module)))) << module;
  }
}

// A module that cannot be loaded (a broken install) leaves no function and the
// reason for the screen that needed it.
TEST(AppModule, AModuleThatCannotBeLoadedSaysWhyInSpanish) {
  const AppModuleFunction<void()> missing(QStringLiteral("tallora_missing"), "tallora_make_nothing",
                                          QStringLiteral("prueba"));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error(), QStringLiteral("No se pudo cargar el módulo de prueba: falta el archivo "
                                            "libtallora_missing.so junto a la aplicación. Reinstale la aplicación."));
}

}  // namespace
}  // namespace tallora::testing
