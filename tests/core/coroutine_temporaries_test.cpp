// g++ 12 destroys some temporaries of a full-expression that holds a
// `co_await` twice: a lambda's captures made inside the awaited call, and the
// operand of a `?:`. A QString or shared pointer copied there is released
// twice, and its other holders are left with freed memory (an invoice's id
// once took the app down this way when its detail was left). This reads the
// sources and names every awaited expression that makes such a temporary;
// the lambda or the choice is made in a named local before the await.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// Whether the quote at `at` separates digits (1'000) rather than opening a
// character literal (u'x' included): the word before it is a number.
bool digitSeparator(const QString& code, qsizetype at) {
  qsizetype start = at;
  while (start > 0 && (code[start - 1].isLetterOrNumber() || code[start - 1] == u'_')) --start;
  return start < at && code[start].isDigit();
}

// The text with comments and the insides of string and character literals
// blanked out (newlines kept, so positions still give line numbers).
QString codeOnly(const QString& text) {
  QString code = text;
  const qsizetype size = code.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = code[i];
    if (c == u'/' && i + 1 < size && code[i + 1] == u'/') {
      while (i < size && code[i] != u'\n') code[i++] = u' ';
    } else if (c == u'/' && i + 1 < size && code[i + 1] == u'*') {
      while (i < size && !(code[i] == u'*' && i + 1 < size && code[i + 1] == u'/')) {
        if (code[i] != u'\n') code[i] = u' ';
        ++i;
      }
      if (i + 1 < size) code[i] = code[i + 1] = u' ';
      ++i;
    } else if (c == u'R' && i + 1 < size && code[i + 1] == u'"') {
      const qsizetype open = code.indexOf(u'(', i);
      const QString close = u')' + code.mid(i + 2, open - i - 2) + u'"';
      const qsizetype end = code.indexOf(close, open);
      for (qsizetype j = i + 1; j < end + close.size() && j < size; ++j) {
        if (code[j] != u'\n') code[j] = u' ';
      }
      i = end + close.size() - 1;
    } else if (c == u'"' || (c == u'\'' && !digitSeparator(code, i))) {
      for (++i; i < size && code[i] != c; ++i) {
        if (code[i] == u'\\') code[i++] = u' ';
        if (i < size && code[i] != u'\n') code[i] = u' ';
      }
    }
  }
  return code;
}

// Past the bracket that closes the one at `open` (or the end).
qsizetype pastClosing(const QString& code, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < code.size(); ++i) {
    if (QStringLiteral("([{").contains(code[i])) ++depth;
    if (QStringLiteral(")]}").contains(code[i]) && --depth == 0) return i + 1;
  }
  return code.size();
}

// What the awaited expression starting at `from` makes that g++ 12 may
// destroy twice, or empty.
QString doubleDestroyedTemporary(const QString& code, qsizetype from) {
  int depth = 0;
  for (qsizetype i = from; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == u';' && depth == 0) return {};
    if (c == u'?' && code.mid(i - 1, 3) != QLatin1String("???")) return QStringLiteral("a ?: choice");
    if (c == u'[') {
      qsizetype before = i - 1;
      while (before >= 0 && code[before].isSpace()) --before;
      const bool introducer = before < 0 || QStringLiteral("(,={").contains(code[before]);
      const qsizetype close = pastClosing(code, i);
      if (introducer) {
        if (!code.mid(i + 1, close - i - 2).trimmed().isEmpty()) return QStringLiteral("a capturing lambda");
        // A lambda without captures: what its body makes is not part of this expression.
        const qsizetype body = code.indexOf(u'{', close);
        if (body >= 0) i = pastClosing(code, body) - 1;
        continue;
      }
    }
    if (QStringLiteral("([{").contains(c)) ++depth;
    if (QStringLiteral(")]}").contains(c) && --depth < 0) return {};
  }
  return {};
}

TEST(CoroutineTemporaries, NoAwaitedExpressionMakesATemporaryThatGccDestroysTwice) {
  QStringList found;
  int scanned = 0;
  for (const char* folder : {"src", "tests", "tools", "host"}) {
    QDirIterator files(QStringLiteral(TALLORA_SOURCE_DIR "/") + QLatin1String(folder),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
      const QString code = codeOnly(QString::fromUtf8(file.readAll()));
      ++scanned;
      for (qsizetype at = code.indexOf(QLatin1String("co_await")); at >= 0;
           at = code.indexOf(QLatin1String("co_await"), at + 8)) {
        const bool word = (at == 0 || !code[at - 1].isLetterOrNumber()) &&
                          (at + 8 >= code.size() || !(code[at + 8].isLetterOrNumber() || code[at + 8] == u'_'));
        if (!word) continue;
        const QString what = doubleDestroyedTemporary(code, at + 8);
        if (!what.isEmpty()) {
          found << QDir(QStringLiteral(TALLORA_SOURCE_DIR)).relativeFilePath(path) + u':' +
                       QString::number(code.left(at).count(u'\n') + 1) + u' ' + what;
        }
      }
    }
  }
  EXPECT_GT(scanned, 100);
  EXPECT_TRUE(found.isEmpty()) << "made inside an awaited expression:\n" << found.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tallora::testing
