#pragma once

#include <QString>

namespace tallora {

// Where the modules are: the folder of the library holding the app's code
// (data/, beside libapp).
QString appModuleDirectory();
// A file the app ships in that folder, by its path there
// ("assets/images/logo_mark.png").
QString appDataFile(const QString& relativePath);
// A module's file as the system spells it ("libtallora_charts.so").
QString appModuleFile(const QString& library);
// Loads `library` from the modules' folder (once: it stays loaded) and returns
// its function `name`; null when either cannot be found, and `error` then says
// why, in Spanish, naming `what` the module does for the user.
using AppModuleFunctionPointer = void (*)();
AppModuleFunctionPointer loadAppModuleFunction(const QString& library, const char* name, const QString& what,
                                               QString& error);

// One function of a module: the parts of the app that link the heavy
// libraries (PDF, charts, camera, speech) are libraries of their own, loaded
// the first time a screen needs them instead of by starting the app. Each
// exports plain functions that make its objects behind the interfaces the app
// calls. Keep one as a function-local static, so the module loads at the first
// call:
//   static const AppModuleFunction<SpeechRecognizer*()> make(
//       QStringLiteral("tallora_speech"), "tallora_make_speech_recognizer", QStringLiteral("voz"));
//   if (make) return make.get()(); else show(make.error());
template <class Function>
class AppModuleFunction {
 public:
  AppModuleFunction(const QString& library, const char* name, const QString& what)
      : function_(reinterpret_cast<Function*>(loadAppModuleFunction(library, name, what, error_))) {}

  explicit operator bool() const { return function_ != nullptr; }
  Function* get() const { return function_; }
  // Why the module could not be used, for the user; empty when it could.
  const QString& error() const { return error_; }

 private:
  QString error_;
  Function* function_;
};

}  // namespace tallora
