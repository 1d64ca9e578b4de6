#include "platform/speech/spanish_pronunciations.h"

#include "platform/speech/speech_libraries.h"

#include <QHash>
#include <QMutex>

#include <utility>

namespace tallora {
namespace {

// espeak-ng's Spanish IPA → the English model's phones. Two-symbol sounds come first.
// Tried and dropped: "e" as "EH" (all sentences 75 -> 63 % words right); "o"
// as "AO" (the assistant's 77 -> 83 %, but "pan" turned into "doce").
const QList<std::pair<QString, QStringList>>& ipaTable() {
  static const QList<std::pair<QString, QStringList>> table{
      {QStringLiteral("tʃ"), {QStringLiteral("CH")}},   {QStringLiteral("aɪ"), {QStringLiteral("AY")}},
      {QStringLiteral("aʊ"), {QStringLiteral("AW")}},   {QStringLiteral("eɪ"), {QStringLiteral("EY")}},
      {QStringLiteral("oɪ"), {QStringLiteral("OY")}},   {QStringLiteral("a"), {QStringLiteral("AA")}},
      {QStringLiteral("e"), {QStringLiteral("EY")}},    {QStringLiteral("ɛ"), {QStringLiteral("EH")}},
      {QStringLiteral("i"), {QStringLiteral("IY")}},    {QStringLiteral("ɪ"), {QStringLiteral("IH")}},
      {QStringLiteral("o"), {QStringLiteral("OW")}},    {QStringLiteral("ɔ"), {QStringLiteral("AO")}},
      {QStringLiteral("u"), {QStringLiteral("UW")}},    {QStringLiteral("ʊ"), {QStringLiteral("UH")}},
      {QStringLiteral("j"), {QStringLiteral("Y")}},     {QStringLiteral("w"), {QStringLiteral("W")}},
      {QStringLiteral("p"), {QStringLiteral("P")}},     {QStringLiteral("b"), {QStringLiteral("B")}},
      {QStringLiteral("β"), {QStringLiteral("B")}},     {QStringLiteral("t"), {QStringLiteral("T")}},
      {QStringLiteral("d"), {QStringLiteral("D")}},     {QStringLiteral("ð"), {QStringLiteral("DH")}},
      {QStringLiteral("k"), {QStringLiteral("K")}},     {QStringLiteral("g"), {QStringLiteral("G")}},
      {QStringLiteral("ɡ"), {QStringLiteral("G")}},     {QStringLiteral("ɣ"), {QStringLiteral("G")}},
      {QStringLiteral("f"), {QStringLiteral("F")}},     {QStringLiteral("v"), {QStringLiteral("V")}},
      {QStringLiteral("s"), {QStringLiteral("S")}},     {QStringLiteral("z"), {QStringLiteral("Z")}},
      {QStringLiteral("θ"), {QStringLiteral("TH")}},    {QStringLiteral("x"), {QStringLiteral("HH")}},
      {QStringLiteral("h"), {QStringLiteral("HH")}},    {QStringLiteral("ʃ"), {QStringLiteral("SH")}},
      {QStringLiteral("ʒ"), {QStringLiteral("ZH")}},    {QStringLiteral("ʝ"), {QStringLiteral("Y")}},
      {QStringLiteral("ʎ"), {QStringLiteral("Y")}},     {QStringLiteral("l"), {QStringLiteral("L")}},
      {QStringLiteral("m"), {QStringLiteral("M")}},     {QStringLiteral("ɱ"), {QStringLiteral("M")}},
      {QStringLiteral("n"), {QStringLiteral("N")}},     {QStringLiteral("ŋ"), {QStringLiteral("NG")}},
      {QStringLiteral("ɲ"), {QStringLiteral("N"), QStringLiteral("Y")}},
      {QStringLiteral("ɾ"), {QStringLiteral("R")}},     {QStringLiteral("r"), {QStringLiteral("R")}},
  };
  return table;
}

// espeak-ng keeps one global state: one caller at a time.
QMutex& espeakLock() {
  static QMutex lock;
  return lock;
}

// Null when espeak-ng cannot be opened or set up.
const Espeak* readyEspeak() {
  static const Espeak* const ready = [] {
    const Espeak* api = Espeak::get();
    return api && api->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) > 0 ? api : nullptr;
  }();
  return ready;
}

QString ipaOf(const Espeak& espeak, const QByteArray& word) {
  const void* text = word.constData();
  QString ipa;
  while (text) {
    const char* phonemes = espeak.textToPhonemes(&text, espeakCHARS_UTF8, espeakPHONEMES_IPA);
    if (!phonemes) break;
    ipa += QString::fromUtf8(phonemes);
  }
  return ipa;
}

}  // namespace

QStringList SpanishPronunciations::phonesForIpa(const QString& ipa, bool closeFinalE) {
  QStringList phones;
  int at = 0;
  // Whether the next vowel carries a stress mark (primary or secondary).
  bool stressed = false;
  while (at < ipa.size()) {
    if (ipa[at] == QChar(0x02C8) || ipa[at] == QChar(0x02CC)) stressed = true;
    bool matched = false;
    for (const auto& [symbol, mapped] : ipaTable()) {
      if (QStringView(ipa).mid(at).startsWith(symbol)) {
        const bool vowel = QStringLiteral("aeiouɛɪɔʊ").contains(symbol[0]);
        QStringList sounds = mapped;
        if (closeFinalE && symbol == QStringLiteral("e") && !stressed &&
            QStringView(ipa).mid(at + 1).trimmed() == QStringLiteral("s")) {
          sounds = {QStringLiteral("IY")};
        }
        if (vowel) stressed = false;
        for (const QString& phone : sounds) {
          // A doubled sound is one longer sound ("ʝʝ", "oo"): the model's phones carry no length.
          if (phones.isEmpty() || phones.last() != phone) phones << phone;
        }
        at += symbol.size();
        matched = true;
        break;
      }
    }
    if (!matched) ++at;  // stress, length, ties and spaces
  }
  return phones;
}

QList<QStringList> SpanishPronunciations::pronounce(const QString& word) { return pronounceAll({word}).value(0); }

QList<QList<QStringList>> SpanishPronunciations::pronounceAll(const QStringList& words) {
  const QMutexLocker locker(&espeakLock());
  const Espeak* espeak = readyEspeak();
  if (!espeak) return {};
  QList<QList<QStringList>> pronunciations(words.size());
  // One voice for all the words, then the other: espeak-ng loses memory each
  // time it switches voices.
  for (const char* voice : {"es", "es-419"}) {
    if (espeak->setVoiceByName(voice) != EE_OK) continue;
    for (qsizetype i = 0; i < words.size(); ++i) {
      const QString ipa = ipaOf(*espeak, words[i].toUtf8());
      // Both voices' unstressed "-es" ("paredes") reaches the model as "IY S":
      // with "EY S" alone "María Paredes" was heard as "María Villacís" every
      // time. An "IY" for every unstressed "e" was worse overall. Tried and
      // dropped for "y una" run together ("ocho" was heard there): "y" also as
      // the glide "Y" (words right 87.0 -> 86.0 %, the glide was heard between
      // other words, 5 wrong commands acted on instead of 2), and "una"/"un"
      // also with a leading "Y" (85.4 %, 8).
      // The "j" sound ("x": "genera", "mejor", "juguete") is a velar
      // fricative that the model's phone loop hears as "K" more than as the
      // breath of its "HH": with "HH" alone "genera la factura" was heard
      // "quince azúcar", "genera una factura" "con una una diez una" and
      // "mejor seis" "con seis". Such a word is also said with "K".
      QStringList spellings{ipa};
      if (ipa.contains(u'x')) spellings << QString(ipa).replace(u'x', u'k');
      for (const QString& spelling : spellings) {
        for (const bool close : {false, true}) {
          const QStringList phones = phonesForIpa(spelling, close);
          if (!phones.isEmpty() && !pronunciations[i].contains(phones)) pronunciations[i] << phones;
        }
      }
    }
  }
  return pronunciations;
}

QString SpanishPronunciations::dictionary(const QStringList& tokens,
                                          const std::function<QString(const QString&)>& writtenForm) {
  QStringList words;
  for (const QString& token : tokens) words << writtenForm(token);
  const QList<QList<QStringList>> pronunciations = pronounceAll(words);
  QString text;
  for (qsizetype t = 0; t < pronunciations.size(); ++t) {
    for (qsizetype i = 0; i < pronunciations[t].size(); ++i) {
      const QString entry = i == 0 ? tokens[t] : QStringLiteral("%1(%2)").arg(tokens[t]).arg(i + 1);
      text += entry + QLatin1Char(' ') + pronunciations[t][i].join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
  }
  return text;
}

}  // namespace tallora
