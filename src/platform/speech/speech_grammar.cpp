#include "platform/speech/speech_grammar.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tallora {
namespace {

// The number words a cashier or owner says for amounts, quantities and digits.
// "y" stands only between tens and units ("treinta y cinco"): alone it is a
// single short vowel the decoder would otherwise fit into any breath or pause.
QStringList words(const char* text) { return QString::fromUtf8(text).split(QLatin1Char(' ')); }
const QStringList kUnits = words("uno un una dos tres cuatro cinco seis siete ocho nueve");
const QStringList kTens = words("treinta cuarenta cincuenta sesenta setenta ochenta noventa");
const QStringList kTeens = words(
    "diez once doce trece catorce quince dieciséis diecisiete dieciocho diecinueve veinte veintiuno veintiún "
    "veintidós veintitrés veinticuatro veinticinco veintiséis veintisiete veintiocho veintinueve");
const QStringList kHundreds =
    words("ciento doscientos trescientos cuatrocientos quinientos seiscientos setecientos ochocientos novecientos");
const QStringList kWholeNumbers = words(
    "cero diez once doce trece catorce quince dieciséis diecisiete dieciocho diecinueve veinte veintiuno "
    "veintiún veintidós veintitrés veinticuatro veinticinco veintiséis veintisiete veintiocho veintinueve cien "
    "ciento doscientos trescientos cuatrocientos quinientos seiscientos setecientos ochocientos novecientos mil "
    "con centavos dólares");

QString alternatives(const QList<QStringList>& sequences) {
  QStringList parts;
  for (const QStringList& tokens : sequences) parts << tokens.join(QLatin1Char(' '));
  return parts.join(QStringLiteral(" | "));
}

const QString kSentenceMarks = QStringLiteral("[]()|*+");

// A sentence split into its words, slots and JSGF marks.
QStringList sentenceParts(const QString& sentence) {
  QString spaced = sentence;
  for (const QChar mark : kSentenceMarks) spaced.replace(mark, QStringLiteral(" %1 ").arg(mark));
  return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool isSlot(const QString& part) {
  return part == QLatin1String("<name>") || part == QLatin1String("<named>") || part == QLatin1String("<counted>") ||
         part == QLatin1String("<number>") || part == QLatin1String("<count>");
}

bool isSentenceMark(const QString& part) { return (part.size() == 1 && kSentenceMarks.contains(part)) || isSlot(part); }

// A sentence's parts without what can be said only through a slot of
// `empty`: an alternative needing one is left out, an optional part or a
// "*" repeat needing one is dropped, and a group with no alternative left
// needs what it cannot have.
class EmptySlotPruner {
 public:
  EmptySlotPruner(const QStringList& parts, const QSet<QString>& empty) : parts_(parts), empty_(empty) {}

  // Empty when the whole sentence needs an empty slot.
  QStringList pruned() {
    const QList<QStringList> kept = alternatives();
    if (kept.size() <= 1) return kept.value(0);
    return group(kept);
  }

 private:
  bool atEndOfSequence() const {
    return at_ >= parts_.size() || parts_[at_] == QLatin1String("|") || parts_[at_] == QLatin1String(")") ||
           parts_[at_] == QLatin1String("]");
  }

  // The alternatives that can still be said, up to the group's end.
  QList<QStringList> alternatives() {
    QList<QStringList> kept;
    bool optional = false;
    for (;;) {
      if (const std::optional<QStringList> each = sequence()) {
        if (each->isEmpty()) {
          optional = true;
        } else {
          kept << *each;
        }
      }
      if (at_ < parts_.size() && parts_[at_] == QLatin1String("|")) {
        ++at_;
        continue;
      }
      // An alternative left with nothing in it makes the rest optional.
      if (optional && !kept.isEmpty()) kept = {QStringList{QStringLiteral("[")} + group(kept) + QStringList{QStringLiteral("]")}};
      if (optional && kept.isEmpty()) kept = {QStringList{}};
      return kept;
    }
  }

  std::optional<QStringList> sequence() {
    QStringList said;
    bool possible = true;
    while (!atEndOfSequence()) {
      const std::optional<QStringList> item = this->item();
      if (item) {
        said << *item;
      } else {
        possible = false;
      }
    }
    if (!possible) return std::nullopt;
    return said;
  }

  // One word, slot or group with its repeat mark; none when it needs an empty slot.
  std::optional<QStringList> item() {
    const QString part = parts_[at_++];
    std::optional<QStringList> body;
    bool optional = false;
    if (part == QLatin1String("(") || part == QLatin1String("[")) {
      optional = part == QLatin1String("[");
      const QList<QStringList> kept = alternatives();
      if (at_ < parts_.size()) ++at_;
      if (!kept.isEmpty() && !(kept.size() == 1 && kept.first().isEmpty())) {
        body = optional ? QStringList{QStringLiteral("[")} + bare(kept) + QStringList{QStringLiteral("]")} : group(kept);
      } else if (!kept.isEmpty()) {
        optional = true;
      }
    } else if (!empty_.contains(part)) {
      body = QStringList{part};
    }
    QString repeat;
    if (at_ < parts_.size() && (parts_[at_] == QLatin1String("*") || parts_[at_] == QLatin1String("+"))) {
      repeat = parts_[at_++];
    }
    if (!body) {
      if (optional || repeat == QLatin1String("*")) return QStringList{};
      return std::nullopt;
    }
    if (!repeat.isEmpty()) *body << repeat;
    return body;
  }

  static QStringList bare(const QList<QStringList>& alternatives) {
    QStringList parts;
    for (const QStringList& each : alternatives) {
      if (!parts.isEmpty()) parts << QStringLiteral("|");
      parts << each;
    }
    return parts;
  }

  static QStringList group(const QList<QStringList>& alternatives) {
    return QStringList{QStringLiteral("(")} + bare(alternatives) + QStringList{QStringLiteral(")")};
  }

  const QStringList& parts_;
  const QSet<QString>& empty_;
  qsizetype at_ = 0;
};

// A sentence that starts with a repeat ("<number> +", "( a | b ) *") said
// once and then, optionally, repeated: the decoder's grammar loops a repeat
// back to the state it started from, and a sentence's first state is where
// every sentence and phrase starts, so any of them could follow the repeat
// ("dos primero", "veintiún ocho ok").
QStringList withOwnStart(const QStringList& parts) {
  if (parts.isEmpty()) return parts;
  qsizetype end = 1;
  if (parts.first() == QLatin1String("(")) {
    int depth = 0;
    for (end = 0; end < parts.size(); ++end) {
      if (parts[end] == QLatin1String("(")) ++depth;
      if (parts[end] == QLatin1String(")") && --depth == 0) break;
    }
    ++end;
  }
  if (end >= parts.size() || (parts[end] != QLatin1String("+") && parts[end] != QLatin1String("*"))) return parts;
  const QStringList atom = parts.first(end);
  QStringList rewritten = atom;
  rewritten << QStringLiteral("[") << atom << QStringLiteral("+") << QStringLiteral("]");
  if (parts[end] == QLatin1String("*")) {
    rewritten = QStringList{QStringLiteral("[")} + rewritten + QStringList{QStringLiteral("]")};
  }
  return rewritten + parts.sliced(end + 1);
}

}  // namespace

QStringList SpeechGrammarBuilder::sentenceWords(const QString& sentence) {
  QStringList words = sentenceParts(sentence);
  words.removeIf(isSentenceMark);
  return words;
}

QStringList SpeechGrammarBuilder::numberWords() {
  return kUnits + kTens + kWholeNumbers + QStringList{QStringLiteral("y")};
}

QStringList SpeechGrammarBuilder::countWords() {
  QStringList words = kUnits + kTens + kTeens + kHundreds + QStringList{QStringLiteral("cien"), QStringLiteral("mil")};
  words.removeDuplicates();
  return words;
}

SpeechGrammarGraph::SpeechGrammarGraph(int states, int start, int final)
    : start_(start), final_(final), links_(size_t(std::max(states, 0))) {}

void SpeechGrammarGraph::addLink(int from, int to, const QString& word) {
  if (from < 0 || to < 0 || size_t(from) >= links_.size() || size_t(to) >= links_.size()) return;
  links_[size_t(from)].emplace_back(to, word);
}

std::vector<int> SpeechGrammarGraph::closure(std::vector<int> states) const {
  std::vector<bool> in(links_.size(), false);
  for (const int state : states) in[size_t(state)] = true;
  for (size_t next = 0; next < states.size(); ++next) {
    for (const auto& [to, word] : links_[size_t(states[next])]) {
      if (word.isEmpty() && !in[size_t(to)]) {
        in[size_t(to)] = true;
        states.push_back(to);
      }
    }
  }
  return states;
}

bool SpeechGrammarGraph::accepts(const QStringList& tokens) const {
  if (size_t(start_) >= links_.size()) return false;
  std::vector<int> at = closure({start_});
  for (const QString& token : tokens) {
    std::vector<int> next;
    std::vector<bool> in(links_.size(), false);
    for (const int state : at) {
      for (const auto& [to, word] : links_[size_t(state)]) {
        if (word == token && !in[size_t(to)]) {
          in[size_t(to)] = true;
          next.push_back(to);
        }
      }
    }
    if (next.empty()) return false;
    at = closure(std::move(next));
  }
  return std::ranges::find(at, final_) != at.end();
}

QString SpeechGrammar::toText(const QString& hypothesis) const {
  QStringList words;
  for (const QString& token : hypothesis.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    words << writtenAs.value(token, writtenForms.value(token, token));
  }
  return words.join(QLatin1Char(' '));
}

QString SpeechGrammarBuilder::tokenFor(const QString& word) {
  QString token;
  for (const QChar c : word.toLower()) {
    if (c == QChar(0x00F1)) {
      token += QStringLiteral("ny");
      continue;
    }
    const QString base = QString(c).normalized(QString::NormalizationForm_D);
    for (const QChar part : base) {
      if (part.unicode() < 128 && (part.isLetter() || part == QLatin1Char('\''))) token += part;
    }
  }
  return token;
}

QStringList SpeechGrammarBuilder::spokenWords(const QString& phrase) {
  static const QRegularExpression separators(QStringLiteral("[^\\p{L}]+"));
  QStringList words;
  for (const QString& word : phrase.toLower().split(separators, Qt::SkipEmptyParts)) words << word;
  return words;
}

QString SpeechGrammarBuilder::countedTokenFor(const QString& word) { return tokenFor(word) + QStringLiteral("_"); }

SpeechGrammar SpeechGrammarBuilder::build(const SpeechVocabulary& vocabulary) {
  SpeechGrammar grammar;
  const auto addToken = [&grammar](const QString& token, const QString& word) {
    if (grammar.writtenForms.contains(token)) return;
    grammar.writtenForms.insert(token, word);
    grammar.tokens << token;
  };
  auto tokensOf = [&](const QString& text) {
    QStringList tokens;
    for (const QString& word : spokenWords(text)) {
      const QString token = tokenFor(word);
      if (token.isEmpty()) continue;
      addToken(token, word);
      tokens << token;
    }
    return tokens;
  };
  // A counted name's words written otherwise get tokens of their own.
  auto countedTokensOf = [&](const QString& text) {
    QStringList tokens;
    for (const QString& word : spokenWords(text)) {
      const auto written = vocabulary.countedWordsWritten.constFind(word);
      if (written == vocabulary.countedWordsWritten.cend() || tokenFor(word).isEmpty()) {
        tokens << tokensOf(word);
        continue;
      }
      const QString token = countedTokenFor(word);
      addToken(token, word);
      grammar.writtenAs.insert(token, *written);
      tokens << token;
    }
    return tokens;
  };
  // Each rule drops repeats of its own and of the rules collected before it
  // with the same `seen`; the unit and tens rules stand whole whatever the
  // caller's phrases hold, as the number rule refers to them.
  auto collect = [&](const QStringList& texts, QSet<QString>& seenSequences, const auto& tokenize) {
    QList<QStringList> sequences;
    for (const QString& text : texts) {
      const QStringList tokens = tokenize(text);
      const QString key = tokens.join(QLatin1Char(' '));
      if (tokens.isEmpty() || seenSequences.contains(key)) continue;
      seenSequences.insert(key);
      sequences << tokens;
    }
    return sequences;
  };
  QSet<QString> seen;
  const QList<QStringList> phrases = collect(vocabulary.phrases, seen, tokensOf);
  // A name may also be a phrase of its own ("consumidor final"): the
  // sentences still need it in their slots ("cliente consumidor final").
  QSet<QString> seenNames;
  const QList<QStringList> names = collect(vocabulary.names, seenNames, tokensOf);
  seen.unite(seenNames);
  QSet<QString> seenCounted;
  const QList<QStringList> counted = collect(vocabulary.countedNames, seenCounted, countedTokensOf);
  QList<QStringList> numbers = collect(kWholeNumbers, seen, tokensOf);
  QSet<QString> seenUnits;
  const QList<QStringList> units = collect(kUnits, seenUnits, tokensOf);
  QSet<QString> seenTens;
  const QList<QStringList> tens = collect(kTens, seenTens, tokensOf);
  tokensOf(QStringLiteral("y"));
  numbers << QStringList{QStringLiteral("<unit>")} << QStringList{QStringLiteral("<tens> [ y <unit> ]")};
  QSet<QString> seenCounts;
  const QList<QStringList> teens = collect(kTeens, seenCounts, tokensOf);
  const QList<QStringList> hundreds = collect(kHundreds, seenCounts, tokensOf);

  QStringList items;
  QString rules;
  const auto addRule = [&](const QString& name, const QList<QStringList>& sequences, bool item = true) {
    if (sequences.isEmpty()) return;
    rules += QStringLiteral("<%1> = %2;\n").arg(name, alternatives(sequences));
    if (item) items << QStringLiteral("<%1>").arg(name);
  };

  // A name with the leads of its group, or alone.
  QList<QStringList> named;
  QSet<QString> grouped;
  for (qsizetype i = 0; i < vocabulary.nameGroups.size(); ++i) {
    QSet<QString> seenLeads;
    const QList<QStringList> leads = collect(vocabulary.nameGroups[i].leads, seenLeads, tokensOf);
    QSet<QString> seenInGroup;
    const QList<QStringList> members = collect(vocabulary.nameGroups[i].names, seenInGroup, tokensOf);
    if (members.isEmpty()) continue;
    grouped.unite(seenInGroup);
    const QString group = QStringLiteral("named%1").arg(i + 1);
    addRule(group, members, false);
    if (leads.isEmpty()) {
      named << QStringList{QStringLiteral("<%1>").arg(group)};
    } else {
      addRule(QStringLiteral("leads%1").arg(i + 1), leads, false);
      named << QStringList{QStringLiteral("[ <leads%1> ] <%2>").arg(i + 1).arg(group)};
    }
  }
  QList<QStringList> alone;
  for (const QStringList& name : names) {
    if (!grouped.contains(name.join(QLatin1Char(' ')))) alone << name;
  }
  if (!alone.isEmpty()) {
    addRule(QStringLiteral("alone"), alone, false);
    named << QStringList{QStringLiteral("<alone>")};
  }

  QSet<QString> emptySlots;
  if (names.isEmpty()) emptySlots << QStringLiteral("<name>");
  if (counted.isEmpty()) emptySlots << QStringLiteral("<counted>");
  if (named.isEmpty()) emptySlots << QStringLiteral("<named>");
  QList<QStringList> sentences;
  for (const QString& sentence : vocabulary.sentences) {
    QStringList parts;
    for (const QString& part : sentenceParts(sentence)) {
      if (isSentenceMark(part)) {
        parts << part;
      } else {
        parts << tokensOf(part);
      }
    }
    parts = withOwnStart(EmptySlotPruner(parts, emptySlots).pruned());
    if (!parts.isEmpty()) sentences << QStringList{QStringLiteral("( %1 )").arg(parts.join(QLatin1Char(' ')))};
  }

  const bool slotsOnly = !vocabulary.sentences.isEmpty();
  addRule(QStringLiteral("phrase"), phrases);
  addRule(QStringLiteral("sentence"), sentences);
  addRule(QStringLiteral("name"), names, !slotsOnly);
  addRule(QStringLiteral("named"), named, false);
  addRule(QStringLiteral("counted"), counted, false);
  addRule(QStringLiteral("number"), numbers, !slotsOnly);
  rules += QStringLiteral("<unit> = %1;\n<tens> = %2;\n").arg(alternatives(units), alternatives(tens));
  // How many of something, as one says it: "tres", "veinticinco", "ciento
  // veinte", never two numbers side by side ("tres ochocientos").
  rules += QStringLiteral(
               "<teens> = %1;\n<hundreds> = %2;\n<small> = <unit> | <tens> [ y <unit> ] | <teens>;\n"
               "<count> = cien | mil [ <hundreds> ] [ <small> ] | <hundreds> [ <small> ] | <small>;\n")
               .arg(alternatives(teens), alternatives(hundreds));
  // With sentences an utterance is one command, as their caller reads it.
  const QString repeat = slotsOnly ? QString() : QStringLiteral("+");
  grammar.jsgf = QStringLiteral("#JSGF V1.0;\ngrammar tallora;\npublic <utterance> = ( %1 )%2;\n")
                     .arg(items.join(QStringLiteral(" | ")), repeat) +
                 rules;
  return grammar;
}

}  // namespace tallora
