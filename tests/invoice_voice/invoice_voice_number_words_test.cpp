/*
 * Checks the reader of Spanish number words against spellings made by a separate generator, for
 * each value from 0 to 100. A Node process prints the whole list as one JSON array, and the test
 * takes the position in that array as the expected value. Each spelling is then read twice: alone
 * by the number reader, and in front of a product name by the push-to-talk grammar, which must
 * turn it into the quantity of an addition.
 */
#include "features/pos/application/voice/invoice_voice_number_reader.h"
#include "features/pos/application/voice/invoice_voice_parser.h"
#include "invoice_voice/intent_expectation.h"
#include "support/ecma_node_oracle.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace Qt::StringLiterals;

// Spanish cardinals from an independent generator (an npm package pinned in
// tools/number_words), so our table is not checked against itself.
constexpr const char* kGenerator = R"js(
import { toCardinal } from 'n2words/es-MX';
const words = [];
for (let n = 0; n <= 100; ++n) words.push(toCardinal(n));
process.stdout.write(JSON.stringify(words));
)js";

// On a missing package or a failed run the list is empty and error holds the reason, so error must
// point to a string. Output that is not a JSON array also gives an empty list, but leaves error
// untouched.
QStringList generatedNumberWords(const QString& node, QString* error) {
  const QString dir = QStringLiteral(TALLORA_SOURCE_DIR "/tools/number_words");
  if (!QDir(dir + u"/node_modules/n2words"_s).exists()) {
    *error = u"n2words is not installed in "_s + dir + u" (scripts/install-deps.sh runs npm ci there)"_s;
    return {};
  }
  QProcess process;
  process.setWorkingDirectory(dir);
  process.start(node, {u"--input-type=module"_s, u"-e"_s, QString::fromUtf8(kGenerator)});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    *error = QString::fromUtf8(process.readAllStandardError());
    return {};
  }
  QStringList words;
  for (const QJsonValue& word : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
    words << word.toString();
  }
  return words;
}

TEST(InvoiceVoiceNumberWordsTest, ZeroToOneHundredReadAsAnIndependentGeneratorSpellsThem) {
  const QString node = testing::nodeExecutable();
  if (node.isEmpty()) GTEST_SKIP() << "node is not installed (scripts/install-deps.sh installs nodejs)";
  QString error;
  const QStringList words = generatedNumberWords(node, &error);
  // 0 to 100 inclusive makes 101 words. This has to stop the test, because the loop below indexes
  // words by n.
  ASSERT_EQ(words.size(), 101) << error.toStdString();

  const InvoiceVoiceParser parser;
  for (int n = 0; n <= 100; ++n) {
    const QString& spoken = words[n];
    SCOPED_TRACE(u"%1 \"%2\""_s.arg(n).arg(spoken).toStdString());
    EXPECT_EQ(InvoiceVoiceNumberReader::readNumberWords(spoken), n);
    // The same words as spoken to push-to-talk, where accents are gone.
    const InvoiceVoiceIntent intent = parser.parseNatural(false, spoken + u" panes"_s);
    // Zero is a readable number but not a quantity to add, so "cero panes" gives no command.
    if (n == 0) {
      EXPECT_EQ(intent.type, InvoiceVoiceIntentType::unknown);
    } else {
      EXPECT_TRUE(testing::meets(
          intent, testing::expectOps({testing::op(InvoiceVoiceProductOperationType::add, u"panes"_s, n)})))
          << testing::describe(intent);
    }
  }
}

}  // namespace
}  // namespace tallora
