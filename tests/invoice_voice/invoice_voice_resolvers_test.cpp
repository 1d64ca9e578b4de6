/*
 * Exercises the path from spoken words to one product or customer, using resolvers read from the
 * fixture's container and answered by the sandbox server. The find helpers wait for the task and
 * return a resolution, whose type the tests check before they read the product, customer or
 * candidates in it. The request counters add up over a whole test, so the expected counts depend
 * on the order of the searches. Tests of answers and questions pass hand-built candidates straight
 * to the resolver instead of searching.
 */
#include "features/pos/presentation/providers/invoice_voice_providers.h"
#include "pos/pos_fixture.h"
#include "sandbox_api/route_replies.h"
#include "support/await_task.h"

namespace tallora::testing {
namespace {

// The resolvers over the sandbox's catalogue and customers, as the app builds them.
class InvoiceVoiceResolversTest : public PosFixture {
 protected:
  std::shared_ptr<InvoiceVoiceProductResolver> products() { return container->read(invoiceVoiceProductResolverProvider); }
  std::shared_ptr<InvoiceVoiceCustomerResolver> customerResolver() {
    return container->read(invoiceVoiceCustomerResolverProvider);
  }
  // Waits for the resolver's task, so the result is complete on return and an error raised by the
  // task comes out of this call. The flag direct selects push-to-talk, which asks for a clearer
  // match than conversation does.
  InvoiceVoiceProductResolution findProduct(const QString& words, bool direct = false,
                                            const QString& establishment = kMain) {
    return awaitTask(products()->resolve(establishment, words, direct));
  }
  InvoiceVoiceCustomerResolution findCustomer(const QString& words, bool direct = false) {
    return awaitTask(customerResolver()->resolve(words, direct));
  }
  // Counts only searches under the main establishment's path; a request for another establishment
  // would not show up here.
  int productSearches() const { return hits(QStringLiteral("GET /products/establishment/") + kMain); }
  int customerSearches() const { return hits(QStringLiteral("GET /customers")); }

  // Sets just the fields that choosing and describing a candidate are tested on. An omitted code
  // becomes an empty string, which stands for a product without that code.
  static Product candidate(const char* id, const char* name, const char* code = "", const char* auxiliary = "") {
    Product product;
    product.id = QString::fromUtf8(id);
    product.name = QString::fromUtf8(name);
    product.codeMain = QString::fromUtf8(code);
    product.codeAuxiliar = QString::fromUtf8(auxiliary);
    return product;
  }
  // The typeId is the same for everyone, so candidates built here differ only by id, name and
  // identification.
  static Customer person(const char* id, const char* name, const char* identification) {
    Customer customer;
    customer.id = QString::fromUtf8(id);
    customer.name = QString::fromUtf8(name);
    customer.typeId = QStringLiteral("05");
    customer.identification = QString::fromUtf8(identification);
    return customer;
  }
};

TEST_F(InvoiceVoiceResolversTest, ProductWordsFindOneProductByCodeOrNameAndLoadIt) {
  struct Case {
    const char* words;
    bool direct;
    int product;
  };
  // The code is tried in both cases of its letter. The two push-to-talk rows give a whole code and
  // a whole name, because a loose match is not enough to be found in that mode.
  for (const Case& c : {Case{"arroz flor", false, 1}, Case{"P0008", false, 8}, Case{"p0008", true, 8},
                        Case{"Arroz Flor 2 kg", true, 1}}) {
    SCOPED_TRACE(c.words);
    const InvoiceVoiceProductResolution result = findProduct(QString::fromUtf8(c.words), c.direct);
    // ASSERT rather than EXPECT: the lines below dereference the product, so the test must stop
    // here when none was found.
    ASSERT_EQ(result.type(), InvoiceVoiceProductResolutionType::found) << result.toString().toStdString();
    EXPECT_EQ(result.product()->id, productId(c.product));
    EXPECT_EQ(result.product()->establishmentId, kMain);
  }
}

TEST_F(InvoiceVoiceResolversTest, WordsWithoutContentOrEstablishmentAskNothing) {
  // Blanks and punctuation alone leave no word to look for.
  EXPECT_EQ(findProduct(QStringLiteral(" ¿? ")).type(), InvoiceVoiceProductResolutionType::notFound);
  // The word itself would match the catalogue; it is the blank establishment that ends the
  // resolution early.
  EXPECT_EQ(findProduct(QStringLiteral("arroz"), false, QStringLiteral("  ")).type(),
            InvoiceVoiceProductResolutionType::notFound);
  EXPECT_EQ(findCustomer(QStringLiteral("   ")).type(), InvoiceVoiceCustomerResolutionType::notFound);
  // A notFound could also come from an empty answer by the server, so the zero counts are what
  // show that these searches were never sent.
  EXPECT_EQ(productSearches(), 0);
  EXPECT_EQ(customerSearches(), 0);
}

TEST_F(InvoiceVoiceResolversTest, PluralWordsThatFindNothingAreSearchedAgainInTheSingular) {
  const InvoiceVoiceProductResolution result = findProduct(QStringLiteral("Mochilas"));
  ASSERT_EQ(result.type(), InvoiceVoiceProductResolutionType::found) << result.toString().toStdString();
  EXPECT_EQ(result.product()->id, productId(23));
  // One request for the words as said, which finds nothing, and a second for the singular.
  EXPECT_EQ(productSearches(), 2);
  // The singular words are folded like the catalogue's search: "azucares" finds "Azúcar blanca 1 kg".
  const InvoiceVoiceProductResolution sugar = findProduct(QStringLiteral("azucares"));
  ASSERT_EQ(sugar.type(), InvoiceVoiceProductResolutionType::found) << sugar.toString().toStdString();
  EXPECT_EQ(sugar.product()->id, productId(2));
  // The counter still holds the two earlier searches: 2 + 2 = 4.
  EXPECT_EQ(productSearches(), 4);
  // Nothing to make singular: one search only.
  EXPECT_EQ(findProduct(QStringLiteral("xyz")).type(), InvoiceVoiceProductResolutionType::notFound);
  // Only one more than before, 4 + 1 = 5, so a miss does not always cost a second request.
  EXPECT_EQ(productSearches(), 5);
}

TEST_F(InvoiceVoiceResolversTest, AsingleRowNotClearlyNamedIsOnlyACandidateForPushToTalk) {
  // "rroz" finds the rice by substring on the server, but does not name it.
  EXPECT_EQ(findProduct(QStringLiteral("rroz")).type(), InvoiceVoiceProductResolutionType::found);
  // The same words and the same single row as above, but push-to-talk returns the row as a
  // candidate to confirm instead of choosing it.
  const InvoiceVoiceProductResolution direct = findProduct(QStringLiteral("rroz"), true);
  ASSERT_EQ(direct.type(), InvoiceVoiceProductResolutionType::multiple);
  ASSERT_EQ(direct.candidates().size(), 1);
  // With a single candidate the question asks for confirmation of that one and offers no numbered
  // choice.
  EXPECT_EQ(products()->buildDisambiguationMessage(direct.candidates()),
            QStringLiteral("¿Te refieres a Arroz Flor 2 kg, código P0001?"));
}

TEST_F(InvoiceVoiceResolversTest, AProductOfAnotherEstablishmentFailsTheResolution) {
  // The main establishment's search lists one of the branch's products, as a
  // server mixing them up would; loading it shows where it belongs.
  const QJsonObject coffee = *catalogue->product(productId(101));
  QJsonObject row;
  // Copies the product's fields into a list row of its own, so the change below leaves the
  // catalogue's record as it was.
  for (const char* key : {"id", "establishmentId", "name", "codeMain", "codeAuxiliar", "categoryId", "categoryName",
                          "service", "inventory", "unit", "basePrice", "finalPrice"}) {
    row.insert(QLatin1String(key), coffee.value(QLatin1String(key)));
  }
  // insert replaces the value copied by the loop. The row now claims the main establishment, while
  // the stored product keeps its real one, and only loading the product reveals the difference.
  row.insert(QStringLiteral("establishmentId"), kMain);
  const QJsonObject page{{"content", QJsonArray{row}}, {"number", 0}, {"size", 10}, {"totalElements", 1},
                         {"totalPages", 1}, {"first", true}, {"last", true}, {"numberOfElements", 1}};
  // The prepared page answers one search on this path; the load that follows it gets the
  // catalogue's real product.
  catalogue->replyOnce(QStringLiteral("GET /products/establishment/") + kMain, sandbox::ok(page));
  // The message is checked as well as the type, hence try and catch. If nothing is thrown, FAIL
  // ends the test.
  try {
    findProduct(QStringLiteral("cafe"));
    FAIL() << "resolved";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("El producto ") + productId(101) +
                                   QStringLiteral(" no pertenece al establecimiento ") + kMain + u'.');
  }
}

TEST_F(InvoiceVoiceResolversTest, AnAnswerPicksOneProductCandidate) {
  // The ids equal the positions in the list, so an expected "3" means the third candidate. Only
  // the third has an auxiliary code, and three of the four names contain "Pan".
  const QList<Product> candidates{candidate("1", "Pan integral", "P01"), candidate("2", "Pan blanco"),
                                  candidate("3", "Galleta de Chocolate", "G-1", "778"), candidate("4", "Pan de yuca")};
  struct Case {
    const char* answer;
    const char* chosen;  // none: ""
  };
  // A number within the list is a position, so "4" picks the fourth, while "7" is past the end and
  // picks none. "778" is also past the end but equals an auxiliary code. "pan" fits three names
  // and stays undecided, whereas "yuca" occurs in one. "g 1" is not accepted for the code "G-1".
  for (const Case& c : {Case{"la tercera", "3"}, Case{"opcion 2", "2"}, Case{"4", "4"}, Case{"7", ""},
                        Case{"código p01", "1"}, Case{"778", "3"}, Case{"g 1", ""}, Case{"el de chocolate", "3"},
                        Case{"pan blanco", "2"}, Case{"pan", ""}, Case{"yuca", "4"}, Case{"", ""}}) {
    SCOPED_TRACE(c.answer);
    const std::optional<Product> chosen = products()->resolveCandidate(candidates, QString::fromUtf8(c.answer));
    // No choice is turned into a null QString, which compares equal to the empty expected text.
    // This works because no candidate has an empty id.
    EXPECT_EQ(chosen ? chosen->id : QString(), QString::fromUtf8(c.chosen));
  }
  // An ordinal must not index into an empty list.
  EXPECT_FALSE(products()->resolveCandidate({}, QStringLiteral("primero")));
}

TEST_F(InvoiceVoiceResolversTest, TheProductQuestionReadsAtMostThreeCandidates) {
  const QList<Product> two{candidate("1", "Pan integral", "P01"), candidate("2", "Pan blanco")};
  // The second product has no code, so its part of the question ends after the name.
  EXPECT_EQ(products()->buildDisambiguationMessage(two),
            QStringLiteral("Encontré varios productos. Primero: Pan integral, código P01. Segundo: Pan blanco. "
                           "¿Cuál deseas seleccionar?"));
  QList<Product> ten;
  // Ten equal products: the text must stop at the third and say that there are more, with a longer
  // closing sentence in place of the usual question.
  for (int i = 0; i < 10; ++i) ten << candidate("x", "Pan");
  EXPECT_TRUE(products()->buildDisambiguationMessage(ten).endsWith(
      QStringLiteral("Tercero: Pan. Hay más resultados. Puedes decir el nombre, el código o el número de opción.")));
  // Without candidates the text is a plain statement, since there is nothing to choose from.
  EXPECT_EQ(products()->buildDisambiguationMessage({}), QStringLiteral("No encontré productos para seleccionar."));
}

TEST_F(InvoiceVoiceResolversTest, CustomerWordsFindTheFinalConsumerOrAnIdentification) {
  const Customer maria = customerRecord(1);
  struct Case {
    QString words;
    QString id;
  };
  // Covers the fixed phrase for the final consumer, a full identification, a name with blanks
  // around it, and the same name in lower case without its accent.
  for (const Case& c : {Case{QStringLiteral("consumidor final"), SandboxCustomers::kFinalConsumerId},
                        Case{maria.identification, maria.id}, Case{QStringLiteral(" María Paredes "), maria.id},
                        Case{QStringLiteral("maria paredes"), maria.id}}) {
    SCOPED_TRACE(c.words.toStdString());
    const InvoiceVoiceCustomerResolution result = findCustomer(c.words);
    ASSERT_EQ(result.type(), InvoiceVoiceCustomerResolutionType::found) << result.toString().toStdString();
    EXPECT_EQ(result.customer()->id, c.id);
  }
}

// A cédula said digit by digit, as a recogniser writes it, is looked up by
// its digits, in the conversation and in push-to-talk; "una" is 1 there too.
TEST_F(InvoiceVoiceResolversTest, AnIdentificationSaidDigitByDigitFindsItsCustomer) {
  const Customer carlos = customerRecord(4);
  // Makes sure the seeded customer still has the number that the words below spell; with other
  // seed data the searches would fail for a reason that has nothing to do with reading digits.
  ASSERT_EQ(carlos.identification, QStringLiteral("1710039595"));
  for (const bool direct : {false, true}) {
    // The last wording mixes words and figures, and a figure adds all its digits: 1, 7, 10, 0, 3,
    // 9, 5, 9, 5 joins to 1710039595.
    for (const QString& words : {QStringLiteral("uno siete uno cero cero tres nueve cinco nueve cinco"),
                                 QStringLiteral("Una siete uno cero cero tres nueve cinco nueve cinco"),
                                 QStringLiteral("uno siete 10 cero tres nueve 5 nueve cinco")}) {
      SCOPED_TRACE(words.toStdString() + (direct ? " (push-to-talk)" : ""));
      const InvoiceVoiceCustomerResolution result = findCustomer(words, direct);
      ASSERT_EQ(result.type(), InvoiceVoiceCustomerResolutionType::found) << result.toString().toStdString();
      EXPECT_EQ(result.customer()->id, carlos.id);
    }
  }
  // The server is asked for the digits, not the words.
  EXPECT_TRUE(lastListQuery().contains(QStringLiteral("search=1710039595"))) << lastListQuery().toStdString();
}

TEST_F(InvoiceVoiceResolversTest, AnIdentificationWithSeparatorsWinsOverNamesHoldingItsDigits) {
  // A page as a server that reads through separators would send it.
  const QList<QJsonObject> seeded = customers->customers();
  // A copy of another customer whose name will contain the wanted identification. It goes first on
  // the page, so taking the first row, or any row that holds the digits, would give the wrong
  // customer.
  QJsonObject lookalike = seeded.at(2);
  lookalike.insert(QStringLiteral("name"), QStringLiteral("Distribuidora ") + customerRecord(1).identification);
  const QJsonObject page = sandbox::pageOf({lookalike, seeded.at(1)}, 0, 10);
  customers->replyOnce(QStringLiteral("GET /customers"), SandboxCustomers::wrapped(sandbox::envelope(page)));
  QString spaced = customerRecord(1).identification;
  // The first insert moves the rest along by one, so index 7 falls after the sixth digit:
  // 1710039595 would become "171-003 9595".
  spaced.insert(3, u'-').insert(7, u' ');
  const InvoiceVoiceCustomerResolution result = findCustomer(spaced);
  ASSERT_EQ(result.type(), InvoiceVoiceCustomerResolutionType::found) << result.toString().toStdString();
  EXPECT_EQ(result.customer()->id, customerRecord(1).id);
}

TEST_F(InvoiceVoiceResolversTest, PushToTalkSearchesAgainForTheFirstWordAndWantsAClearName) {
  // Nobody is called "María Inexistente": the search goes on with "maría".
  const InvoiceVoiceCustomerResolution result = findCustomer(QStringLiteral("María Inexistente"), true);
  // One search for both words and one for the first alone. It is checked here because the next
  // lookup adds to the same counter.
  EXPECT_EQ(customerSearches(), 2);
  // The wider search matches only part of what was said, so its results are offered as candidates
  // and none is taken as found.
  ASSERT_EQ(result.type(), InvoiceVoiceCustomerResolutionType::multiple);
  for (const Customer& customer : result.candidates()) EXPECT_TRUE(customer.name.startsWith(QStringLiteral("María")));
  // "Ana X": a first word too short to search alone.
  EXPECT_EQ(findCustomer(QStringLiteral("Ana Inexistente"), true).type(), InvoiceVoiceCustomerResolutionType::notFound);
  // Just one more search, 2 + 1 = 3: the three letters of "Ana" are not searched alone.
  EXPECT_EQ(customerSearches(), 3);
}

TEST_F(InvoiceVoiceResolversTest, AnAnswerPicksOneCustomerCandidate) {
  // The names overlap on purpose: "Juana" contains both "Juan" and "ana", and two customers share
  // the surname Mora.
  const QList<Customer> candidates{person("a", "Juan Pérez", "1712345678"), person("b", "Ana Mora", "0991234512"),
                                   person("c", "Juana Mora", "1700005555")};
  struct Case {
    const char* answer;
    const char* chosen;
  };
  // "2" is a position, but "12" is past the three candidates and is matched with the end of
  // 0991234512. "ana mora" picks the customer with exactly that name, though "Juana Mora" contains
  // it too. "ana" and "mora" alone stay undecided, and "cuatro" names a position that the list
  // does not have.
  for (const Case& c : {Case{"el segundo", "b"}, Case{"2", "b"}, Case{"cliente 3", "c"}, Case{"12", "b"},
                        Case{"termina en 5678", "a"}, Case{"0991234512", "b"}, Case{"el cliente Juan Pérez", "a"},
                        Case{"ana mora", "b"}, Case{"juana", "c"}, Case{"ana", ""}, Case{"mora", ""}, Case{"cuatro", ""}}) {
    SCOPED_TRACE(c.answer);
    const std::optional<Customer> chosen = customerResolver()->resolveCandidate(candidates, QString::fromUtf8(c.answer));
    EXPECT_EQ(chosen ? chosen->id : QString(), QString::fromUtf8(c.chosen));
  }
}

TEST_F(InvoiceVoiceResolversTest, TheCustomerQuestionNamesTheLastDigits) {
  // An identification without a single digit, so there are no last digits to read out.
  Customer noDigits = person("d", "Sin Número", "EXT-");
  // The blanks around the name are trimmed, and the final consumer is named without any
  // identification.
  EXPECT_EQ(customerResolver()->buildDisambiguationMessage({person("a", " Juan Pérez ", "1712345678"), finalConsumer()}),
            QStringLiteral("Encontré varios clientes. Primero: Juan Pérez, identificación terminada en 5678, "
                           "Segundo: Consumidor final. ¿Cuál deseas seleccionar?"));
  EXPECT_EQ(customerResolver()->buildDisambiguationMessage({noDigits}), QStringLiteral("¿Te refieres a Sin Número?"));
  // At most four digits are read: 1712345678 gives 5678 above, while an identification shorter
  // than that is read whole.
  EXPECT_EQ(InvoiceVoiceCustomerResolver::describeCandidate(person("e", "Corto", "123")),
            QStringLiteral("Corto, identificación terminada en 123"));
}

}  // namespace
}  // namespace tallora::testing
