#pragma once

#include "core/providers/provider_container.h"
#include "core/speech/assistant_speech_providers.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/preferences_service.h"
#include "core/storage/secure_storage_service.h"
#include "core/storage/storage_providers.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "support/fake_text_to_speech_engine.h"
#include "support/scripted_speech_recognizer.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace tallora::testing {

// A provider container as the app builds it, with the secure store in memory
// and the preferences in a scratch file, a speaker that only records and a
// recogniser that hears nothing unless told (tests never touch the desktop's
// keyring, the user's settings, its speech service or its microphone). DotEnv
// must be loaded first.
inline std::unique_ptr<ProviderContainer> appContainer(
    std::shared_ptr<SecureStorageService> storage =
        std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>())) {
  auto container = std::make_unique<ProviderContainer>();
  container->overrideProvider(secureStorageProvider, [storage](Ref&) { return storage; });
  const QString preferencesFile =
      QDir::temp().filePath(QStringLiteral("tallora-test-%1.ini").arg(QCoreApplication::applicationPid()));
  QFile::remove(preferencesFile);
  auto preferences = std::make_shared<PreferencesServiceImpl>(preferencesFile);
  container->overrideProvider(preferencesServiceProvider, [preferences](Ref&) { return preferences; });
  container->overrideProvider(themeModeProvider,
                              [preferences](Ref&) { return std::make_shared<ThemeModeNotifier>(preferences); });
  container->overrideProvider(textToSpeechEngineProvider,
                              [](Ref&) -> std::shared_ptr<TextToSpeechEngine> { return std::make_shared<FakeTextToSpeechEngine>(); });
  container->overrideProvider(speechRecognizerProvider,
                              [](Ref&) -> std::shared_ptr<SpeechRecognizer> { return std::make_shared<ScriptedSpeechRecognizer>(); });
  return container;
}

}  // namespace tallora::testing
