/*
 * Pins down how spoken and typed Spanish text is reduced to forms that can be compared. The first
 * test gives each text three forms: a plain one, one for speech that keeps decimals, and one for
 * search that also folds plurals. The later tests build on those forms, splitting them into words,
 * comparing them whole or in part, and matching a spoken query word by word with a small tolerance
 * for misheard letters. A changed folding rule therefore shows up in the comparison tests as well.
 */
#include "features/pos/application/voice/utils/invoice_voice_text_normalizer.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;
using Normalizer = InvoiceVoiceTextNormalizer;

struct FormCase {
  QString text;
  QString normal;
  QString speech;
  QString search;
};

TEST(InvoiceVoiceTextNormalizerTest, ComparableForms) {
  // The speech form turns a comma between digits into a point, so "2,50" stays one number as
  // "2.50", while the comma in "uno, dos" becomes a space. It does not resolve thousands:
  // "1.000,50" gives "1.000.50". In the search form "mieses" has six letters and loses "es", but
  // "gases" has five and loses only the "s". "Paraguas" stays whole although it ends in a vowel
  // and "s".
  const QList<FormCase> cases{
      {u"  ¿Cuánto cuesta el Pan-Integral?  "_s, u"cuanto cuesta el pan integral"_s,
       u"cuanto cuesta el pan integral"_s, u"cuanto cuesta el pan integral"_s},
      {u"Ñandú / Piña"_s, u"nandu pina"_s, u"nandu pina"_s, u"nandu pina"_s},
      {u"ÅÇÃ\\ü_ì\u2014ô\u2010x"_s, u"aca u i o x"_s, u"aca u i o x"_s, u"aca u i o x"_s},
      {u" \t\u00a0 "_s, QString(), QString(), QString()},
      {u"¡¿...!?\"“”'`()[]{};:"_s, QString(), QString(), QString()},
      {u"$2.50"_s, u"$2 50"_s, u"$2.50"_s, u"$2 50"_s},
      {u"2,50 dólares"_s, u"2 50 dolares"_s, u"2.50 dolares"_s, u"2 50 dolar"_s},
      {u"uno, dos"_s, u"uno dos"_s, u"uno dos"_s, u"uno dos"_s},
      {u"1.000,50"_s, u"1 000 50"_s, u"1.000.50"_s, u"1 000 50"_s},
      {u"1.2.3 y 4,5."_s, u"1 2 3 y 4 5"_s, u"1.2.3 y 4.5"_s, u"1 2 3 y 4 5"_s},
      {u"Lápices Rojos"_s, u"lapices rojos"_s, u"lapices rojos"_s, u"lapiz rojo"_s},
      {u"Paraguas"_s, u"paraguas"_s, u"paraguas"_s, u"paraguas"_s},
      {u"Seis meses"_s, u"seis meses"_s, u"seis meses"_s, u"seis mese"_s},
      // Rules in order: ces → z from 5 characters, es off from 6, vowel + s off from 5.
      {u"luces canciones colores paquetes colas panes"_s, u"luces canciones colores paquetes colas panes"_s,
       u"luces canciones colores paquetes colas panes"_s, u"luz cancion color paquet cola pane"_s},
      {u"pan tres arroz lápiz ojos gases mieses tres mes"_s, u"pan tres arroz lapiz ojos gases mieses tres mes"_s,
       u"pan tres arroz lapiz ojos gases mieses tres mes"_s, u"pan tres arroz lapiz ojos gase mies tres mes"_s},
      {u"Ἀθῆναι ΑΒΓ #1 +2 %"_s, u"ἀθῆναι αβγ #1 +2 %"_s, u"ἀθῆναι αβγ #1 +2 %"_s, u"ἀθῆναι αβγ #1 +2 %"_s},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(Normalizer::normalize(c.text), c.normal);
    EXPECT_EQ(Normalizer::normalizeSpeech(c.text), c.speech);
    EXPECT_EQ(Normalizer::normalizeForSearch(c.text), c.search);
    // U+E000 belongs to Unicode's private use area and occurs in none of the inputs, so finding it
    // in the result would mean the conversion had left it there.
    EXPECT_FALSE(Normalizer::normalizeSpeech(c.text).contains(QChar(0xE000)));
  }
}

TEST(InvoiceVoiceTextNormalizerTest, WordsAndComparisons) {
  EXPECT_TRUE(Normalizer::tokens(u" ¿? "_s).isEmpty());
  EXPECT_TRUE(Normalizer::searchTokens(QString()).isEmpty());
  // A hyphen separates words just as a space does, and the double space must not produce an empty
  // word.
  EXPECT_EQ(Normalizer::tokens(u"Dos  Panes, y-leche"_s), (QStringList{u"dos"_s, u"panes"_s, u"y"_s, u"leche"_s}));
  EXPECT_EQ(Normalizer::searchTokens(u"Dos Panes"_s), (QStringList{u"dos"_s, u"pane"_s}));

  EXPECT_TRUE(Normalizer::equals(u"Café con LECHE."_s, u"cafe con leche"_s));
  // Plain equality keeps plurals apart; only the search comparison below folds them.
  EXPECT_FALSE(Normalizer::equals(u"colas"_s, u"cola"_s));
  EXPECT_TRUE(Normalizer::equalsForSearch(u"Coca Colas"_s, u"coca cola"_s));

  // The match is on part of the text, not on whole words: "integ" is found inside "integral".
  EXPECT_TRUE(Normalizer::containsForSearch(u"Pan Integral Grande"_s, u"integ"_s));
  EXPECT_TRUE(Normalizer::containsForSearch(u"Lápices de colores"_s, u"lapiz de color"_s));
  // An empty string is contained in any QString, so a query that normalises to nothing has to be
  // refused explicitly or it would match each product.
  EXPECT_FALSE(Normalizer::containsForSearch(u"Pan"_s, QString()));
  EXPECT_FALSE(Normalizer::containsForSearch(u"Pan"_s, u"¿?"_s));
  EXPECT_FALSE(Normalizer::containsForSearch(QString(), u"pan"_s));
}

struct QueryCase {
  QString candidate;
  QString query;
  bool products;
  bool matches;
};

// Each query word uses up one candidate word, in any order: "pan pan" needs two, so "pan" fails
// and "pan de pan" matches. A longer word may be one edit away, as "chokolate" is from
// "chocolate", but "chokolatte" is two away and fails. Short words such as "pen" for "pan", and
// numbers one digit apart, get no such tolerance. Plurals are folded only with the products flag,
// which is why "Coca Colas" appears twice.
TEST(InvoiceVoiceTextNormalizerTest, SpokenQueryMatchesDistinctCloseWords) {
  const QList<QueryCase> cases{
      {u"Coca Cola 500ml"_s, u"coca cola"_s, false, true},
      {u"Coca Cola"_s, u"coca cola zero"_s, false, false},
      {u"pan"_s, u"pan pan"_s, false, false},
      {u"pan de pan"_s, u"pan pan"_s, false, true},
      {u"Cola Coca"_s, u"coca cola"_s, false, true},
      {u"Chocolate"_s, u"chocolat"_s, false, true},
      {u"Chocolate"_s, u"chocolatte"_s, false, true},
      {u"Chocolate"_s, u"chokolate"_s, false, true},
      {u"Chocolate"_s, u"chokolatte"_s, false, false},
      {u"Chocolate"_s, u"choco"_s, false, false},
      {u"pan"_s, u"pen"_s, false, false},
      {u"leche"_s, u"lech"_s, false, false},
      {u"Agua 500"_s, u"agua 600"_s, false, false},
      {u"Agua 50000"_s, u"agua 60000"_s, false, false},
      {u"Coca Colas"_s, u"coca cola"_s, true, true},
      {u"Coca Colas"_s, u"coca cola"_s, false, false},
      {u"Cualquier cosa"_s, u"¿?"_s, false, false},
      {u"Cualquier cosa"_s, QString(), true, false},
      // A close word is taken once too: the second query word finds nothing left.
      {u"Galletas"_s, u"galleta galletas"_s, false, false},
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(Normalizer::matchesSpokenQuery(c.candidate, c.query, c.products), c.matches)
        << c.candidate.toStdString() << " / " << c.query.toStdString() << (c.products ? " (products)" : "");
  }
}

}  // namespace
}  // namespace tallora
