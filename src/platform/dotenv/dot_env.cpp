/*
 * Turns configuration text into one process-wide table of keys and values. load reads a file and
 * passes its text to loadFromString, which parses it and marks the table as initialised; get
 * throws before that and again after clear. A new load replaces the whole table instead of merging
 * into it.
 */
#include "platform/dotenv/dot_env.h"

#include <QFile>

namespace tallora {
namespace {

struct DotEnvValues {
  bool initialized = false;
  QHash<QString, QString> values;
};

DotEnvValues& values() {
  static DotEnvValues instance;
  return instance;
}

QString unquote(QString value) {
  value = value.trimmed();
  if (value.size() >= 2) {
    const QChar first = value.front();
    // Matching quotes return early, so "a # b" keeps its #.
    if ((first == u'"' || first == u'\'') && value.back() == first) {
      return value.mid(1, value.size() - 2);
    }
  }
  // An unquoted value may carry a trailing comment.
  const qsizetype comment = value.indexOf(QStringLiteral(" #"));
  // The # needs a space before it: a#b stays whole, while a #b gives a.
  return comment >= 0 ? value.left(comment).trimmed() : value;
}

}  // namespace

QHash<QString, QString> DotEnv::parse(const QString& text) {
  QHash<QString, QString> result;
  const auto lines = text.split(u'\n');
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(QStringLiteral("export "))) line = line.mid(7).trimmed();
    const qsizetype eq = line.indexOf(u'=');
    // Skips lines without = and those with an empty key. Only the first = splits, so A=b=c gives
    // b=c; a repeated key keeps its last value.
    if (eq <= 0) continue;
    result.insert(line.left(eq).trimmed(), unquote(line.mid(eq + 1)));
  }
  return result;
}

void DotEnv::load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // Thrown before the table is touched, so values loaded earlier stay in place.
    throw DotEnvLoadError(
        QStringLiteral("No se pudo leer el archivo de configuración %1: %2")
            .arg(path, file.errorString()));
  }
  loadFromString(QString::fromUtf8(file.readAll()));
}

void DotEnv::loadFromString(const QString& text) {
  values().values = parse(text);
  values().initialized = true;
}

void DotEnv::clear() { values() = {}; }

bool DotEnv::isInitialized() { return values().initialized; }

std::optional<QString> DotEnv::get(const QString& key) {
  if (!values().initialized) throw DotEnvNotInitializedError();
  const auto it = values().values.constFind(key);
  if (it == values().values.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace tallora
