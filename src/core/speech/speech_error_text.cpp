/*
 * Maps a recogniser's raw error to one Spanish sentence by searching its lowercased text for known
 * fragments; the first match wins and unknown text gets a general sentence.
 */
#include "core/speech/speech_error_text.h"

namespace tallora {

QString SpeechErrorText::of(const QString& error) {
  const QString text = error.toLower();
  if (text.contains(QLatin1String("no_match")) || text.contains(QLatin1String("speech_timeout"))) {
    return QStringLiteral("No pude escuchar una instrucción. Intenta nuevamente.");
  }
  // Must stay ahead of the microphone test: "microphone permission denied" contains both fragments
  // and should ask for the permission.
  if (text.contains(QLatin1String("permission")) || text.contains(QLatin1String("not_allowed"))) {
    return QStringLiteral("Tallora necesita permiso para utilizar el micrófono.");
  }
  if (text.contains(QLatin1String("busy"))) return QStringLiteral("El reconocimiento de voz está ocupado. Intenta nuevamente.");
  if (text.contains(QStringLiteral("micrófono")) || text.contains(QLatin1String("microphone")) ||
      text.contains(QLatin1String("audio"))) {
    return QStringLiteral(
        "No se pudo iniciar el micrófono. Revisa los permisos de micrófono y reconocimiento de voz y vuelve a intentarlo.");
  }
  return QStringLiteral("Ocurrió un problema con el reconocimiento de voz.");
}

}  // namespace tallora
