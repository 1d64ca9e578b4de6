/*
 * Holds EcmaPattern to the behaviour of a real JavaScript engine. patterns() gives the expressions
 * and inputs() the texts, and both go to expectSameAsNode with the path of the node executable;
 * without node that test is skipped. The second test needs no node and covers what translate
 * refuses and what escape adds.
 */
#include "core/text/ecma_pattern.h"
#include "support/ecma_node_oracle.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

using PatternCase = testing::EcmaPatternCase;

// Space or text edges are used in place of `\b`, which in JavaScript knows only ASCII word
// characters and would see a boundary inside "añadir". The lookahead leaves the following space
// unconsumed. "ir a" is found in "ir a casa" but not in "abrir a".
QString keyword(const QString& word) { return u"(^|\\s)"_s + EcmaPattern::escape(word) + u"(?=\\s|$)"_s; }
// Accepts , ; and : as edges too, so "Teléfono:" can match. The word is lower-cased, so capitals
// in the text match only when case is ignored. Group 1 is the leading edge and group 2 the label.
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
  // Some rows aim at one difference. In "producto arroz\n" a JavaScript `$` without the multiline
  // flag matches only at the very end, while PCRE by default also accepts the place before a last
  // newline. The runs of 13 and 14 digits test that `\b\d{13}\b` takes the first alone, and the
  // empty and blank texts exercise patterns that can match nothing.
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

TEST(EcmaPatternTest, EveryPatternMatchesAsInAJavaScriptEngine) {
  const QString node = testing::nodeExecutable();
  if (node.isEmpty()) GTEST_SKIP() << "node is not installed (scripts/install-deps.sh installs nodejs)";
  testing::expectSameAsNode(node, patterns(), inputs());
}

TEST(EcmaPatternTest, RefusesWhatItCannotSpellOut) {
  // The first two are valid JavaScript, a negated class inside a set, which translate does not
  // support; the others end in a lone backslash or an open set. All must throw rather than yield a
  // pattern that matches differently.
  for (const QString& pattern : {u"[\\S]"_s, u"[\\W-]"_s, u"abc\\"_s, u"[abc"_s}) {
    EXPECT_THROW(EcmaPattern::translate(pattern), std::invalid_argument) << pattern.toStdString();
  }
  // The hyphen is escaped as well as the dot and parentheses, while letters and the space stay as
  // they are.
  EXPECT_EQ(EcmaPattern::escape(u"e-mail (a.b)"_s), u"e\\-mail \\(a\\.b\\)"_s);
}

}  // namespace
}  // namespace tallora
