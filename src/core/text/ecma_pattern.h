#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringView>

namespace tallora {

// Runs a regular expression written in ECMAScript syntax (no flags but `i`)
// with ECMAScript's meaning on QRegularExpression. PCRE reads some of the
// same text differently: its `\s` misses the no-break and other Unicode
// spaces, its `.` crosses a carriage return and its `$` also matches before a
// final line feed. The translation spells each of these out:
//   \d \D           [0-9] and its complement
//   \w \W           [A-Za-z0-9_] and its complement, whatever the case flag
//   \s \S           ECMAScript's white space and line terminators, and the complement
//   \b \B           the boundary of that \w
//   .               any character but a line terminator
//   ^ $             the start and the end of the whole text
// Without regard to case, PCRE also lets the Kelvin sign and the long s stand
// for "k" and "s"; the translation of such a pattern keeps them apart.
// Inside a class, \d, \w and \s become their members; a negated shorthand
// there is refused (std::invalid_argument), as is an unfinished pattern.
class EcmaPattern {
 public:
  static QString translate(QStringView pattern, bool caseInsensitive = false);
  static QRegularExpression compile(QStringView pattern, bool caseInsensitive = false);
  // The pattern that matches `text` literally (every metacharacter escaped).
  static QString escape(const QString& text);
};

}  // namespace tallora
