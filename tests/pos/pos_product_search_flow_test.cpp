#include "features/pos/application/pos_product_search_flow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include "features/product/presentation/providers/product_providers.h"
#include "pos/pos_fixture.h"

namespace tallora::testing {
namespace {

// The point of sale's search and scan flow with no screen at all: the sale of
// "Caja 1" over the sandbox catalogue.
class PosProductSearchFlowTest : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    ASSERT_TRUE(awaitTask(flow()->initialize()));
    search = container->read(posProductSearchFlowProvider);
  }

  // Nothing is queued, looked up or added any more.
  bool settled() const { return search->pendingCodes() == 0 && !search->isAdding() && !search->isBusy(); }

  QStringList lines() {
    QStringList names;
    for (const PosItem& item : draft().items)
      names << item.name + QStringLiteral(" x") + QString::number(item.quantity);
    return names;
  }

  std::shared_ptr<PosProductSearchFlow> search;
};

TEST_F(PosProductSearchFlowTest, QueuedCodesAreAddedInTheOrderTheyCame) {
  QSignalSpy added(search.get(), &PosProductSearchFlow::productAdded);
  // Three codes at once, as a scanner sends them while the first is looked up.
  search->submitCode(QStringLiteral("P0005"));
  search->submitCode(QStringLiteral(" p0001 "));
  search->submitCode(QStringLiteral("P0005"));
  search->submitCode(QStringLiteral("  "));
  EXPECT_EQ(search->pendingCodes(), 2);
  ASSERT_TRUE(waitFor([&] { return added.size() == 3 && settled(); })) << lines().join(", ").toStdString();
  EXPECT_EQ(lines(), (QStringList{"Cola 1,5 L x2", "Arroz Flor 2 kg x1"}));
  EXPECT_EQ(added[0][0].toString(), productId(5));
  EXPECT_EQ(added[1][0].toString(), productId(1));
  EXPECT_TRUE(search->error().isEmpty());
  // A scanned code never opens the results.
  EXPECT_FALSE(search->showsResults());
}

class PosProductSearchFlowRefusalTest;

struct RefusedCodeCase {
  const char* name;
  std::function<void(PosProductSearchFlowRefusalTest&)> arrange;
  QString code;
  QString error;
  int rows;  // listed for the cashier to choose from
};

class PosProductSearchFlowRefusalTest : public PosProductSearchFlowTest,
                                        public ::testing::WithParamInterface<RefusedCodeCase> {
 public:
  using PosProductSearchFlowTest::shareTheRiceCode;
  // The next two reads of the product are refused.
  void refuseReadTwice(int number) {
    for (int i = 0; i < 2; ++i) {
      catalogue->replyOnce(
          QStringLiteral("GET /products/data/") + productId(number),
          catalogue->refusal(404, QStringLiteral("NOT_FOUND"), QStringLiteral("El producto ya no existe.")));
    }
  }
};

TEST_P(PosProductSearchFlowRefusalTest, ACodeThatCannotBeAddedSaysWhyAndGoesBack) {
  const RefusedCodeCase& c = GetParam();
  if (c.arrange) c.arrange(*this);
  QSignalSpy notAdded(search.get(), &PosProductSearchFlow::codeNotAdded);
  search->submitCode(c.code);
  // The code after it is still taken.
  search->submitCode(QStringLiteral("P0020"));
  ASSERT_TRUE(waitFor([&] { return notAdded.isEmpty() && draft().items.size() == 1 && settled(); }))
      << c.name << " " << search->error().toStdString();
  EXPECT_EQ(draft().items[0].productId, productId(20)) << c.name;

  search->submitCode(c.code);
  ASSERT_TRUE(waitFor([&] { return notAdded.size() == 1 && settled(); })) << c.name;
  EXPECT_EQ(notAdded[0][0].toString(), c.code);
  EXPECT_EQ(search->error(), c.error) << c.name;
  EXPECT_EQ(draft().items.size(), 1) << c.name;
  EXPECT_TRUE(search->showsResults()) << c.name;
  EXPECT_EQ(search->rows().size(), c.rows) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PosProductSearchFlowRefusalTest,
    ::testing::Values(RefusedCodeCase{"a code on two products",
                                      [](PosProductSearchFlowRefusalTest& t) { t.shareTheRiceCode(); },
                                      QStringLiteral("P0001"),
                                      QStringLiteral("Existe más de un producto asociado al código "
                                                     "\"P0001\". Selecciona el producto "
                                                     "manualmente."),
                                      2},
                      RefusedCodeCase{"a refused read",
                                      [](PosProductSearchFlowRefusalTest& t) { t.refuseReadTwice(5); },
                                      QStringLiteral("P0005"), QStringLiteral("El producto ya no existe."), 1},
                      RefusedCodeCase{"a code nobody carries", nullptr, QStringLiteral("leche-xyz"), QString(), 0}),
    [](const ::testing::TestParamInfo<RefusedCodeCase>& info) { return "case" + std::to_string(info.index); });

// A search answered with far more rows than the page asked for shows that
// page; while a search runs, the rows of the text before it are not listed.
TEST_F(PosProductSearchFlowTest, ShowsOnePageOfTheCurrentSearchOnly) {
  const auto products = container->read(productsProvider);
  const int pageSize = products->state().size;
  ASSERT_EQ(pageSize, 25);

  search->search(QStringLiteral("de "));
  ASSERT_TRUE(waitFor([&] { return settled() && !search->rows().isEmpty(); }));
  const QList<ProductSummary> before = search->rows();

  // The next search's reply holds 11,883 rows.
  const QString listPath = QStringLiteral("GET /products/establishment/") + kMain;
  catalogue->replyOnce(listPath, catalogue->oversizeProductPage(productId(1), 11883));
  catalogue->holdReplies(listPath);

  search->search(QStringLiteral("Arroz"));
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies(listPath) == 1; }));
  // The list still holds the rows of "de ": none of them is this search's.
  EXPECT_EQ(products->state().products.size(), before.size());
  EXPECT_TRUE(search->isBusy());
  EXPECT_TRUE(search->rows().isEmpty());

  catalogue->stopHolding(listPath);
  catalogue->releaseHeldReplies(listPath);
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  EXPECT_EQ(products->state().products.size(), pageSize);
  EXPECT_EQ(products->state().size, pageSize);
  ASSERT_EQ(search->rows().size(), pageSize);
  EXPECT_EQ(search->rows().front().id, QStringLiteral("bulk-0"));
}

// A cashier finds a product by any word of its name or by its code, whatever
// the case and accents typed, among the products of the sale's establishment.
struct NameSearchCase {
  const char* text;
  bool branch;  // the sale is at "Sucursal" rather than "Matriz"
  QStringList names;
};

class PosProductNameSearchTest : public PosProductSearchFlowTest,
                                 public ::testing::WithParamInterface<NameSearchCase> {};

TEST_P(PosProductNameSearchTest, FindsTheProductsWhoseNameHoldsTheText) {
  const NameSearchCase& c = GetParam();
  if (c.branch) {
    const Establishment branch = container->read(establishmentsProvider)->state().establishments.at(1);
    ASSERT_TRUE(awaitTask(flow()->selectEstablishment(branch)));
  }
  search->search(QString::fromUtf8(c.text));
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  EXPECT_TRUE(search->error().isEmpty()) << search->error().toStdString();
  QStringList found;
  for (const ProductSummary& row : search->rows()) found << row.name;
  EXPECT_EQ(found, c.names) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PosProductNameSearchTest,
    ::testing::Values(NameSearchCase{"naranja", true, {"Jugo de naranja 1 L"}},
                      NameSearchCase{"Jugo", true, {"Jugo de naranja 1 L"}},
                      NameSearchCase{"Cafe", true, {"Café molido 500 g"}},
                      NameSearchCase{"CAFÉ MOL", true, {"Café molido 500 g"}},
                      NameSearchCase{"  de ", true, {"Galletas de avena", "Jugo de naranja 1 L", "Servicio de entrega"}},
                      NameSearchCase{"azucar", false, {"Azúcar blanca 1 kg"}},
                      NameSearchCase{"RIÑON", false, {"Tomate riñón kg"}},
                      NameSearchCase{"flor", false, {"Arroz Flor 2 kg"}},
                      NameSearchCase{"p0005", false, {"Cola 1,5 L"}},
                      // Another establishment's product is not sold here.
                      NameSearchCase{"naranja", false, {}}),
    [](const ::testing::TestParamInfo<NameSearchCase>& info) { return "case" + std::to_string(info.index); });

// The products list is shared with the products page, which may have moved it
// to another establishment: the sale still searches its own.
TEST_F(PosProductSearchFlowTest, SearchesTheSalesEstablishmentWhereverTheListWent) {
  const Establishment branch = container->read(establishmentsProvider)->state().establishments.at(1);
  ASSERT_TRUE(awaitTask(flow()->selectEstablishment(branch)));
  const auto products = container->read(productsProvider);
  awaitTask(products->load(kMain, true));
  ASSERT_EQ(products->state().establishmentId, kMain);

  for (const QString& code : {QStringLiteral("naranja"), QStringLiteral("P0001")}) {
    search->search(code);
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_TRUE(search->error().isEmpty()) << search->error().toStdString();
    QStringList found;
    for (const ProductSummary& row : search->rows()) found << row.name;
    // Only the branch's orange juice; the main establishment's rice is not sold here.
    EXPECT_EQ(found, code == u"naranja" ? QStringList{"Jugo de naranja 1 L"} : QStringList()) << code.toStdString();
    EXPECT_EQ(products->state().establishmentId, kBranch);
  }
}

}  // namespace
}  // namespace tallora::testing
