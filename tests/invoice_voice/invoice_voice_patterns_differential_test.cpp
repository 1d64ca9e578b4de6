/*
 * Checks that the voice patterns match the same text here as in a JavaScript engine, with Node as
 * the reference. The test looks for a node executable, wraps each pattern that
 * InvoiceVoicePatterns lists as a case, and passes the cases and the utterances to
 * expectSameAsNode. No expected matches are written down, so the two engines' agreement is the
 * whole check.
 */
#include "features/pos/application/voice/invoice_voice_patterns.h"
#include "support/ecma_node_oracle.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// Utterances as speech and typing give them, in the forms the patterns see,
// plus the characters where the engines could part: Unicode spaces, line
// ends, accents and other digits.
QStringList inputs() {
  // Since Node supplies the expected result, a new utterance can be added here without working out
  // what each pattern should find in it.
  return {
      QString(),
      u"   "_s,
      u"Sí, factura."_s,
      u"si factura"_s,
      u"sí  generar"_s,
      u"cambia la cantidad a tres"_s,
      u"cambia la cantidad a\u00a0cero"_s,
      u"099 123 4567"_s,
      u"0991234567"_s,
      u"1234"_s,
      u"cambia el precio de la leche a 1,25"_s,
      u"la leche cuesta un dólar con veinte"_s,
      u"el pan cuestan 0.35"_s,
      u"deja el pan en cuarenta y dos"_s,
      u"agrega 2 panes más"_s,
      u"dos panes mas"_s,
      u"los 3 yogures, una coca-cola y 1,5 quesos"_s,
      u"treinta y cinco panes"_s,
      u"dieciséis panes y diecisiete leches, veinte quesos"_s,
      u"pan y leche,leche y 2.5 kilos"_s,
      u"dos dolares con noventa y nueve centavos"_s,
      u"cincuenta centavo"_s,
      u"dos punto cero cinco"_s,
      u"tres coma cinco dolar"_s,
      u"oye dale tres nomas por favor"_s,
      u"porfa ya dos mas porfa"_s,
      u"no mejor dos"_s,
      u"nota de venta"_s,
      u"todavia no"_s,
      u"aun nonato"_s,
      u"haz una factura"_s,
      u"facturar esto"_s,
      u"cobra eso"_s,
      u"terminar la venta"_s,
      u"buscame a juan perez"_s,
      u"el cliente es ana"_s,
      u"ponle a maria"_s,
      u"ese producto mejor borralo"_s,
      u"quitale este producto"_s,
      u"agregale dos de esos"_s,
      u"cambiale la cantidad a cinco"_s,
      u"mejor solo dos no mas"_s,
      u"otro mas"_s,
      u"otros"_s,
      u"otra\u2028mas"_s,
      u"metele tres leches"_s,
      u"borrame el pan"_s,
      u"de estos productos"_s,
      u"esas"_s,
      u"¿Cuánto cuesta el Pan-Integral?"_s,
      u"Ñandú / Piña \\ x_y \u2010\u2011\u2012\u2013\u2014\u2015 z"_s,
      u"$2.50; \"uno\", “dos” 'tres' `cuatro` (5) [6] {7} ¡8! ¿9? 1.2.3"_s,
      u"uno\ttab\nline\r\nend\u3000wide\ufeffbom\u2003em"_s,
      u"\u0663\u0664 \uff11\uff12,\uff13 ١٢"_s,
      u"ὈΔΥΣΣΕΎΣ ÅÇ ß"_s,
  };
}

TEST(InvoiceVoicePatternsTest, EveryPatternMatchesAsInAJavaScriptEngine) {
  const QString node = testing::nodeExecutable();
  // GTEST_SKIP leaves the test at once, so on a machine without node nothing is compared and a
  // skipped run says nothing about the patterns.
  if (node.isEmpty()) GTEST_SKIP() << "node is not installed (scripts/install-deps.sh installs nodejs)";
  QList<testing::EcmaPatternCase> patterns;
  // The list comes from the patterns' own all(), so a pattern added there is compared without a
  // change here. toString() makes an owned copy of the viewed text for the case to keep.
  for (const QStringView pattern : InvoiceVoicePatterns::all()) patterns << testing::EcmaPatternCase{pattern.toString()};
  testing::expectSameAsNode(node, patterns, inputs());
}

}  // namespace
}  // namespace tallora
