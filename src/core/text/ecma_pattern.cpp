#include "core/text/ecma_pattern.h"

#include <stdexcept>

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// ECMAScript's WhiteSpace and LineTerminator code points, as class members.
const QString kSpaceMembers = u"\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"_s;
// The two characters PCRE folds onto ASCII letters ("k", "s") and ECMAScript does not.
const QString kFoldOnly = u"(?-i:[\\x{212A}\\x{17F}])"_s;
// The case flag must not widen ASCII letters to the Kelvin sign or the long s.
const QString kWord = u"(?-i:[A-Za-z0-9_])"_s;

QString boundary(bool negated) {
  const QString at = u"(?:(?<=%1)(?!%1)|(?<!%1)(?=%1))"_s.arg(kWord);
  const QString off = u"(?:(?<=%1)(?=%1)|(?<!%1)(?!%1))"_s.arg(kWord);
  return negated ? off : at;
}

QString shorthandOutsideClass(QChar c) {
  switch (c.unicode()) {
    case 'd': return u"[0-9]"_s;
    case 'D': return u"[^0-9]"_s;
    case 'w': return kWord;
    case 'W': return u"(?-i:[^A-Za-z0-9_])"_s;
    case 's': return u"["_s + kSpaceMembers + u"]"_s;
    case 'S': return u"[^"_s + kSpaceMembers + u"]"_s;
    case 'b': return boundary(false);
    case 'B': return boundary(true);
    default: return QString();
  }
}

QString shorthandInsideClass(QChar c) {
  switch (c.unicode()) {
    case 'd': return u"0-9"_s;
    case 'w': return u"A-Za-z0-9_"_s;
    case 's': return kSpaceMembers;
    case 'D':
    case 'W':
    case 'S': throw std::invalid_argument("negated shorthand inside a class");
    default: return QString();
  }
}

}  // namespace

QString EcmaPattern::translate(QStringView pattern, bool caseInsensitive) {
  QString out;
  out.reserve(pattern.size() * 2);
  bool inClass = false;
  bool negatedClass = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\\') {
      if (i + 1 >= pattern.size()) throw std::invalid_argument("pattern ends with a backslash");
      const QChar next = pattern[++i];
      const QString spelled = inClass ? shorthandInsideClass(next) : shorthandOutsideClass(next);
      if (!spelled.isEmpty()) {
        out += spelled;
      } else {
        out += c;
        out += next;
      }
      continue;
    }
    if (inClass) {
      out += c;
      if (c == u']') {
        inClass = false;
        if (caseInsensitive) out += u")"_s;
      }
      continue;
    }
    switch (c.unicode()) {
      case '[':
        inClass = true;
        negatedClass = i + 1 < pattern.size() && pattern[i + 1] == u'^';
        // Without regard to case PCRE lets the Kelvin sign and the long s
        // match their ASCII letters; ECMAScript does not.
        if (caseInsensitive) out += negatedClass ? u"(?:"_s + kFoldOnly + u"|"_s : u"(?:(?!"_s + kFoldOnly + u")"_s;
        out += c;
        // A leading "]" or "^]" is a member in PCRE but ends an empty class in
        // ECMAScript; our patterns never write either.
        if (negatedClass) out += pattern[++i];
        break;
      case 'k':
      case 'K':
      case 's':
      case 'S':
        out += caseInsensitive ? u"(?-i:[%1%2])"_s.arg(c.toLower(), c.toUpper()) : QString(c);
        break;
      case '.': out += u"[^\\n\\r\\x{2028}\\x{2029}]"_s; break;
      case '^': out += u"\\A"_s; break;
      case '$': out += u"\\z"_s; break;
      default: out += c;
    }
  }
  if (inClass) throw std::invalid_argument("unfinished class");
  return out;
}

QRegularExpression EcmaPattern::compile(QStringView pattern, bool caseInsensitive) {
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
  QRegularExpression expression(translate(pattern, caseInsensitive), options);
  if (!expression.isValid()) throw std::invalid_argument(expression.errorString().toStdString());
  return expression;
}

QString EcmaPattern::escape(const QString& text) {
  static const QString metacharacters = u"\\^$.|?*+()[]{}/-"_s;
  QString out;
  out.reserve(text.size() * 2);
  for (const QChar c : text) {
    if (metacharacters.contains(c)) out += u'\\';
    out += c;
  }
  return out;
}

}  // namespace tallora
