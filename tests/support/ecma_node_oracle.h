#pragma once

#include "core/text/ecma_pattern.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tallora::testing {

// Patterns run by EcmaPattern and by node's own RegExp on the same inputs:
// the first match (index and groups) and a global replacement must agree.
struct EcmaPatternCase {
  QString pattern;
  bool caseInsensitive = false;
};

// node's path, or empty when it is not installed (the test then skips and says so).
inline QString nodeExecutable() { return QStandardPaths::findExecutable(QStringLiteral("node")); }

namespace detail {

inline QJsonValue matchOf(const QRegularExpression& expression, const QString& input) {
  const QRegularExpressionMatch match = expression.match(input);
  if (!match.hasMatch()) return QJsonValue::Null;
  QJsonArray groups;
  for (int i = 0; i <= match.lastCapturedIndex(); ++i) {
    groups << (match.capturedStart(i) < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(match.captured(i)));
  }
  for (int i = match.lastCapturedIndex() + 1; i <= expression.captureCount(); ++i) groups << QJsonValue::Null;
  return QJsonObject{{QStringLiteral("index"), match.capturedStart(0)}, {QStringLiteral("groups"), groups}};
}

// The same evaluation in JavaScript: the first match and a global replacement.
inline constexpr const char* kNodeScript = R"js(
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

}  // namespace detail

// Every pattern on every input, in both engines; one failure per disagreement.
inline void expectSameAsNode(const QString& node, const QList<EcmaPatternCase>& patterns, const QStringList& inputs) {
  using namespace Qt::StringLiterals;
  QJsonArray cases;
  QJsonArray ours;
  for (const EcmaPatternCase& pattern : patterns) {
    const QRegularExpression expression = EcmaPattern::compile(pattern.pattern, pattern.caseInsensitive);
    for (const QString& input : inputs) {
      cases << QJsonObject{{u"pattern"_s, pattern.pattern},
                           {u"flags"_s, pattern.caseInsensitive ? u"i"_s : QString()},
                           {u"input"_s, input}};
      ours << QJsonObject{{u"match"_s, detail::matchOf(expression, input)},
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
  script.write(detail::kNodeScript);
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

}  // namespace tallora::testing
