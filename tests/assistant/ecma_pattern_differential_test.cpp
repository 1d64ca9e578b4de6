#include "core/text/ecma_pattern.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

struct PatternCase {
  QString pattern;
  bool caseInsensitive = false;
};

QString keyword(const QString& word) { return u"(^|\\s)"_s + EcmaPattern::escape(word) + u"(?=\\s|$)"_s; }
QString label(const QString& word) {
  return u"(^|\\s|[,;:])("_s + EcmaPattern::escape(word.toLower()) + u")(?=\\s|[,;:]|$)"_s;
}

// Every pattern the assistant and the spoken customer flow run, with a few
// keywords and labels standing for their lists.
QList<PatternCase> patterns() {
  return {
      {u"\\s+"_s},
      {u"[¿?¡!.,;:]"_s},
      {keyword(u"ir a"_s), true},
      {keyword(u"añadir"_s), true},
      {keyword(u"muéstrame todos"_s), true},
      {u"\\b(?:de|del|producto|productos|stock|inventario)\\s+(.+)$"_s, true},
      {u"\\b(?:cliente|clientes)\\s+(.+)$"_s, true},
      {label(u"nombre es"_s), true},
      {label(u"Razón Social"_s), true},
      {label(u"e-mail"_s), true},
      {label(u"teléfono"_s), true},
      {u"^\\s*(?:(?:es|es el|es la|del cliente es|del cliente|de cliente|numero|número)(?=\\s|$)|:|-)?\\s*"_s, true},
      {u"^[\\s,:;\\-]+"_s},
      {u"[\\s,;.\\-]+$"_s},
      {u"\\s+(?:y|con)$"_s, true},
      {u"\\bruc\\b"_s, true},
      {u"\\b\\d{13}\\b"_s},
      {u"\\b\\d{10}\\b"_s},
      {u"\\d+"_s},
      {u"\\D"_s},
      {u"^(numero|número|es|con)\\s+"_s, true},
      {u"[^a-zA-Z0-9]"_s},
      {u"[A-Z0-9._%+\\-]+@[A-Z0-9.\\-]+\\.[A-Z]{2,}"_s, true},
      {u"^(es|es el|es la)\\s+"_s, true},
      {u"\\s+arroba\\s+"_s, true},
      {u"\\s+at\\s+"_s, true},
      {u"\\s+punto\\s+"_s, true},
      {u"\\s+dot\\s+"_s, true},
      {u"\\s+guion bajo\\s+"_s, true},
      {u"\\s+guion\\s+"_s, true},
      {u"\\bcorreo\\s+arroba\\b"_s},
      {u"\\bguion\\s+bajo\\b"_s},
      {u"\\bgmail\\s+com\\b"_s},
      {u"\\.{2,}"_s},
      {u"@{2,}"_s},
      {u"^[0-9\\s.,\\-]+$"_s},
      {u"[^a-z0-9_\\s@.\\-]"_s},
      {u"^[A-Za-z0-9.!#$%&*+/=?^_`{|}~\\-]+@[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?"
       u"(?:\\.[A-Za-z0-9](?:[A-Za-z0-9\\-]{0,61}[A-Za-z0-9])?)+$"_s},
      {u"\\w+\\W\\B."_s},
      {u"[^a-z]+"_s, true},
      {u"stock|kardex"_s, true},
      {u"\\S+"_s},
  };
}

// Sentences as speech and typing give them, plus the characters where the two
// engines would part: Unicode spaces, line ends, non-ASCII digits and letters.
QStringList inputs() {
  return {
      u"crear cliente con ruc 1790012345001 nombre Comercial Andina correo juan arroba gmail punto com teléfono 09 98 76 54 32"_s,
      u"¿Cuánto stock hay de arroz?"_s,
      u"cliente\u00a0con cédula 17 1003 4065"_s,
      u"buscar producto arroz\n"_s,
      u"buscar producto arroz\r\nmás"_s,
      u"del cliente\u2028Ana"_s,
      u"pasaporte número ab-123456"_s,
      u"Teléfono: 0991234567; dirección es Av. Amazonas"_s,
      u"e-mail: ANA@Correo.EC y"_s,
      u"num \u0663\u0664 \uff11\uff12 1234567890123 12345678901234"_s,
      u"ÁÉÍÓÚ Ñandú ¡Hola! ruc-04 ruc_04 rucs RUC"_s,
      QString(),
      u"   "_s,
      u"juan  guion bajo  perez at   mail dot com .. @@ gmail com"_s,
      u"\ufeffcorreo es ana@x.io\u3000Razón Social\u2003es la Casa con"_s,
      u"es el-:;  ,valor, .- con"_s,
      u"0991234567"_s,
      u"099 123-45.67,8"_s,
      u"ana.o'neil@mail.ec juan@dominio a@b.c-d.ec x@-a.ec"_s,
      // The Kelvin sign and the long s, which PCRE alone folds onto "k" and "s".
      u"\u212Aardex \u017Ftock de \u017Fal, cliente\u017F maria@\u212Aorreo.ec ruc-\u212A es\u017F"_s,
  };
}

QJsonValue matchOf(const QRegularExpression& expression, const QString& input) {
  const QRegularExpressionMatch match = expression.match(input);
  if (!match.hasMatch()) return QJsonValue::Null;
  QJsonArray groups;
  for (int i = 0; i <= match.lastCapturedIndex(); ++i) {
    groups << (match.capturedStart(i) < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(match.captured(i)));
  }
  for (int i = match.lastCapturedIndex() + 1; i <= expression.captureCount(); ++i) groups << QJsonValue::Null;
  return QJsonObject{{u"index"_s, match.capturedStart(0)}, {u"groups"_s, groups}};
}

// The same evaluation in JavaScript: the first match and a global replacement.
constexpr const char* kNodeScript = R"js(
const fs = require('fs');
const cases = JSON.parse(fs.readFileSync(process.argv[2], 'utf16le'));
const out = cases.map(({pattern, flags, input}) => {
  const m = new RegExp(pattern, flags).exec(input);
  return {
    match: m === null ? null : {index: m.index, groups: Array.from(m, g => g === undefined ? null : g)},
    replaced: input.replace(new RegExp(pattern, flags + 'g'), '#'),
  };
});
// Escaped, so no reader drops a byte-order mark or another invisible character.
process.stdout.write(JSON.stringify(out).replace(/[\u007f-\uffff]/g,
    c => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0')));
)js";

TEST(EcmaPatternTest, EveryPatternMatchesAsInAJavaScriptEngine) {
  const QString node = QStandardPaths::findExecutable(u"node"_s);
  if (node.isEmpty()) GTEST_SKIP() << "node is not installed (scripts/install-deps.sh installs nodejs)";

  QJsonArray cases;
  QJsonArray ours;
  for (const PatternCase& pattern : patterns()) {
    const QRegularExpression expression = EcmaPattern::compile(pattern.pattern, pattern.caseInsensitive);
    for (const QString& input : inputs()) {
      cases << QJsonObject{{u"pattern"_s, pattern.pattern},
                           {u"flags"_s, pattern.caseInsensitive ? u"i"_s : QString()},
                           {u"input"_s, input}};
      ours << QJsonObject{{u"match"_s, matchOf(expression, input)},
                          {u"replaced"_s, QString(input).replace(expression, u"#"_s)}};
    }
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile casesFile(dir.filePath(u"cases.json"_s));
  ASSERT_TRUE(casesFile.open(QIODevice::WriteOnly));
  // UTF-16 keeps lone surrogates and every code unit as both engines see them.
  const QString json = QString::fromUtf8(QJsonDocument(cases).toJson(QJsonDocument::Compact));
  casesFile.write(reinterpret_cast<const char*>(json.utf16()), json.size() * 2);
  casesFile.close();
  QFile script(dir.filePath(u"run.js"_s));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(kNodeScript);
  script.close();

  QProcess process;
  process.start(node, {script.fileName(), casesFile.fileName()});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QJsonArray theirs = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
  ASSERT_EQ(theirs.size(), ours.size());
  for (qsizetype i = 0; i < ours.size(); ++i) {
    const QJsonObject c = cases[i].toObject();
    EXPECT_EQ(ours[i], theirs[i]) << "pattern " << c[u"pattern"_s].toString().toStdString() << " /"
                                  << c[u"flags"_s].toString().toStdString() << " on \""
                                  << c[u"input"_s].toString().toStdString() << "\"\n ours:   "
                                  << QJsonDocument(ours[i].toObject()).toJson(QJsonDocument::Compact).toStdString()
                                  << "\n theirs: "
                                  << QJsonDocument(theirs[i].toObject()).toJson(QJsonDocument::Compact).toStdString();
  }
}

TEST(EcmaPatternTest, RefusesWhatItCannotSpellOut) {
  for (const QString& pattern : {u"[\\S]"_s, u"[\\W-]"_s, u"abc\\"_s, u"[abc"_s}) {
    EXPECT_THROW(EcmaPattern::translate(pattern), std::invalid_argument) << pattern.toStdString();
  }
  EXPECT_EQ(EcmaPattern::escape(u"e-mail (a.b)"_s), u"e\\-mail \\(a\\.b\\)"_s);
}

}  // namespace
}  // namespace tallora
