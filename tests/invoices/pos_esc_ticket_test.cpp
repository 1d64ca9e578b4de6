/*
 * Checks receipt-printer tickets byte for byte, at 32 columns for 58 mm paper and 48 columns for
 * 76 and 80 mm. The exact tests write the wanted ticket as readable entries, turn those into bytes
 * and compare them with what PosEscTicket builds from fixed invoices, parties and items. Other
 * tests read only the printed text back out of the bytes, to check rounding, cell overflow and
 * line length over many inputs. Printed times depend on the process-wide TZ variable, so tests
 * that expect an invoice's date run in a fixture that sets the zone and restores the old one.
 */
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "support/esc_pos_preview.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tallora {
namespace {

// The expected tickets are written in the notation of the ESC/POS manuals, one
// entry per command or printed line, so they can be checked by eye:
//   "ESC E 1"     a command: ESC = 1B, GS = 1D, LF = 0A, "(" = 28, a letter is
//                 its ASCII code, a number is one byte in decimal
//   "|text|"      a printed line: the text between the bars, then LF
//   "\"text"      bytes of text with no LF (the QR data)
QByteArray escPos(const QStringList& entries) {
  QByteArray bytes;
  for (const QString& entry : entries) {
    // The first character picks the form. Bar and quote entries are taken whole, so blanks inside
    // them stay text; other entries are split at blanks into single bytes. "||" has nothing
    // between its bars and so yields a lone line feed.
    if (entry.startsWith(u'|')) {
      EXPECT_TRUE(entry.endsWith(u'|')) << entry.toStdString();
      bytes += entry.mid(1, entry.size() - 2).toLatin1() + '\n';
      continue;
    }
    if (entry.startsWith(u'"')) {
      bytes += entry.mid(1).toLatin1();
      continue;
    }
    for (const QString& word : entry.split(u' ')) {
      bool isNumber = false;
      // A word that parses as an integer becomes one byte: "48" is the byte 48 (the character 0)
      // and "0" is a NUL. A digit meant as a character must therefore be written by its code, and
      // numbers must stay within 0 to 255 to survive the cast.
      const int number = word.toInt(&isNumber);
      if (isNumber) {
        bytes += static_cast<char>(number);
      } else if (word == QLatin1String("ESC")) {
        bytes += '\x1b';
      } else if (word == QLatin1String("GS")) {
        bytes += '\x1d';
      } else if (word == QLatin1String("LF")) {
        bytes += '\n';
      } else {
        // What is left has to be a single character such as @, k or "(". A mistyped mnemonic like
        // "ESX" is reported here, but its letters are still appended, because EXPECT_EQ does not
        // stop the function.
        EXPECT_EQ(word.size(), 1) << word.toStdString();
        bytes += word.toLatin1();
      }
    }
  }
  return bytes;
}

// A centred line: ESC a 1, the line, ESC a 0.
QStringList centred(const QString& text) { return {QStringLiteral("ESC a 1"), u'|' + text + u'|', QStringLiteral("ESC a 0")}; }

// The QR block of the footer with its module size; the data is the 18 bytes of
// "https://tallora.ec", so pL = 18 + 3 = 21 and pH = 0.
QStringList qrBlock(int module) {
  // Order and lengths matter. The number after "k" counts the bytes that follow the zero: 3 covers
  // 49, 67 and the module, while 21 covers 49, 80, 48 and the 18 bytes of the address. That is why
  // the address uses the quote form: a line feed after it would be one byte more than the count.
  return {QStringLiteral("ESC a 1"),
          QStringLiteral("GS ( k 4 0 49 65 50 0"),
          QStringLiteral("GS ( k 3 0 49 67 %1").arg(module),
          QStringLiteral("GS ( k 3 0 49 69 48"),
          QStringLiteral("GS ( k 21 0 49 80 48"),
          QStringLiteral("\"https://tallora.ec"),
          QStringLiteral("GS ( k 3 0 49 81 48"),
          QStringLiteral("ESC a 0")};
}

// Builds the closing entries shared by the full tickets. The caller passes the module size that
// goes with the paper: the tests expect 3 at 58 mm and 7 at 76 and 80 mm.
QStringList footer(int module, bool cut) {
  QStringList entries{QStringLiteral("||")};
  // Streaming a QStringList into another appends its entries one by one, so the result stays a
  // flat list that escPos can walk.
  entries << qrBlock(module) << QStringLiteral("||") << centred(QStringLiteral("Power by tallora.ec"))
          << centred(QStringLiteral("Facturacion electronica simple")) << QStringLiteral("||")
          << centred(QStringLiteral("--- Gracias por su compra ---")) << QStringLiteral("||")
          << QStringLiteral("LF LF LF");
  // The cut comes after the three line feeds, and a ticket built without it differs only by
  // lacking this last command.
  if (cut) entries << QStringLiteral("GS V 66 0");
  return entries;
}

// Shows where two byte streams part, line by line.
::testing::AssertionResult sameBytes(const QByteArray& got, const QByteArray& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  // Counts the equal bytes at the start. If one stream is merely the beginning of the other, the
  // loop stops at the end of the shorter one and that side is shown empty below.
  qsizetype at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  // Up to 60 bytes from the first difference are shown twice, as hex because commands are not
  // printable, and as text so that the place in the ticket can be recognised.
  return ::testing::AssertionFailure() << "bytes differ at " << at << "\n got: " << got.mid(at, 60).toHex(' ').toStdString()
                                       << " | " << got.mid(at, 60).toStdString()
                                       << "\nwant: " << expected.mid(at, 60).toHex(' ').toStdString() << " | "
                                       << expected.mid(at, 60).toStdString();
}

// Pins the time zone around each test and supplies the sample data: a plain set and an awkward
// one. GoogleTest's namespace is written with a leading "::" because inside tallora the bare name
// "testing" finds tallora::testing.
class PosEscTicketTest : public ::testing::Test {
 protected:
  // Quito's time, five hours behind UTC all year.
  void SetUp() override {
    const char* old = std::getenv("TZ");
    // The value is copied before qputenv runs, since setting the variable may invalidate the
    // pointer that getenv returned.
    oldTz_ = old ? QByteArray(old) : QByteArray();
    // Kept apart from the value so that TearDown can tell a TZ that was set but empty from one
    // that was not set at all.
    hadTz_ = old != nullptr;
    qputenv("TZ", "America/Guayaquil");
    // The C library keeps the zone it has already read; tzset makes it read TZ again. Without this
    // call a zone loaded earlier in the process could stay in force.
    tzset();
  }
  // Also undoes the zones that TheDatePrintsTheServersWallTime sets for itself, so later tests in
  // the same process see the original environment.
  void TearDown() override {
    if (hadTz_) {
      qputenv("TZ", oldTz_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

  // The amounts agree with each other: 3 + 2.5 = 5.5, and 5.5 + 0.45 + 0.06 = 6.01. They do not
  // agree with lines(), whose items come to 36.40, so the expected tickets also show that totals
  // are printed from the invoice and not summed from the items. valueIce is left unset, and no ICE
  // row is expected.
  static Invoice invoice() {
    Invoice invoice;
    invoice.accessKey = QStringLiteral("1412202601179001234500110010010000000071234567811");
    invoice.sequential = QStringLiteral("001-001-000000007");
    // Given in UTC on purpose: the ticket has to convert it to the fixture's zone.
    invoice.emissionDate = QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5), Qt::UTC);
    invoice.environment = QStringLiteral("2");
    invoice.paymentMethod = QStringLiteral("01");
    invoice.subtotal = 3;
    invoice.subtotal0 = 2.5;
    invoice.totalWithoutTaxes = 5.5;
    invoice.valueIva = 0.45;
    invoice.valueIrbpnr = 0.06;
    invoice.totalValue = 6.01;
    invoice.observation = QStringLiteral("Entrega en mostrador");
    return invoice;
  }

  // Each item gives an identifier, a name, two empty fields, the quantity and the unit price. The
  // identifier does not appear on the expected tickets. The last item checks rounding: 0.333333 x
  // 3 = 0.999999 prints as 1.00.
  static QList<PosItem> lines() {
    return {{QStringLiteral("p1"), QStringLiteral("Arroz Flor 2 kg"), {}, {}, 2, 1.25},
            {QStringLiteral("p5"), QStringLiteral("Cola 1,5 L"), {}, {}, 3.0, 1},
            {QStringLiteral("p14"), QStringLiteral("Audífonos inalámbricos con estuche de carga"), {}, {}, 1, 29.9},
            {QStringLiteral("p28"), QStringLiteral("Tomate riñón kg"), {}, {}, 0.333333, 3}};
  }

  // A ticket with something awkward on every line: accents and signs outside
  // ASCII, runs of blanks, a word longer than the name column, a weighed
  // quantity, a price that needs rounding, a free line and an amount wider
  // than its cell; every subtotal, a discount, ICE and IRBPNR.
  static Invoice awkwardInvoice() {
    Invoice invoice;
    invoice.accessKey = QStringLiteral("0503202601099123456700120010020000004561234567818");
    invoice.sequential = QStringLiteral("001-002-000000456");
    // Carries its own offset, so 19:45 is expected as it stands, with no conversion.
    invoice.emissionDate = QDateTime::fromString(QStringLiteral("2026-03-05T19:45:00-05:00"), Qt::ISODate);
    invoice.environment = QStringLiteral("1");
    // A code that the ticket prints as it is, "Forma de Pago: 19", whereas "01" is printed as
    // EFECTIVO.
    invoice.paymentMethod = QStringLiteral("19");
    invoice.term = 15;
    // Rounds half up to 1388.11. The four subtotals add up to 1401.105, which would round to
    // 1401.11, yet 1401.10 is expected because totalWithoutTaxes is printed as stored.
    invoice.subtotal = 1388.105;
    invoice.subtotal0 = 11.25;
    invoice.subNoIva = 1;
    invoice.subExemptIva = 0.75;
    invoice.totalWithoutTaxes = 1401.1;
    invoice.totalDiscount = 2.15;
    invoice.valueIva = 208.22;
    invoice.valueIce = 0.5;
    invoice.valueIrbpnr = 0.02;
    invoice.totalValue = 1609.84;
    // The leading blanks are kept after "Obs:", the trailing one is dropped, and the tab becomes a
    // question mark. As the tab is no longer a blank, "fisica?al" counts as one word when the line
    // is wrapped.
    invoice.observation = QStringLiteral("  Entregar con la factura física\tal guardia ");
    return invoice;
  }

  // The line total comes from the unrounded price: 250 x 0.045 = 11.25, although the unit price
  // prints as 0.05, which would have given 12.50. The weighed item gives 0.755 x 6.4 = 4.832,
  // printed as 4.83.
  static QList<PosItem> awkwardLines() {
    return {{QStringLiteral("p1"), QStringLiteral("Café de Loja molido 500 g"), {}, {}, 3, 4.75},
            {QStringLiteral("p2"), QStringLiteral("  Leche  entera   UHT "), {}, {}, 12, 0.95},
            {QStringLiteral("p3"), QStringLiteral("Queso fresco"), {}, {}, 0.755, 6.4},
            {QStringLiteral("p4"), QStringLiteral("Detergente-multiusos-concentrado-limón 1 L"), {}, {}, 1, 3.99},
            {QStringLiteral("p5"), QStringLiteral("Pañales etapa 3 × 40 😀"), {}, {}, 2, 18.5},
            {QStringLiteral("p6"), QStringLiteral("Bolsa reutilizable"), {}, {}, 1, 0},
            {QStringLiteral("p7"), QStringLiteral("Clavos de 2\""), {}, {}, 250, 0.045},
            {QStringLiteral("p8"), QStringLiteral("Refrigeradora dos puertas"), {}, {}, 1, 1299.995},
            {QStringLiteral("p9"), QStringLiteral("Televisor 55 pulgadas"), {}, {}, 1.125, 12499.99}};
  }

  // The trade name holds only blanks, so the heading falls back to the trimmed socialReason. With
  // no email set, that heading line is left out altogether.
  static PosTicketContext awkwardContext() {
    Taxpayer taxpayer;
    taxpayer.ruc = QStringLiteral("0991234567001");
    taxpayer.tradeName = QStringLiteral("   ");
    taxpayer.socialReason = QStringLiteral(" Distribuidora Ñandú del Litoral Cía. Ltda. ");
    taxpayer.matrixAddress = QStringLiteral("Av. 9 de Octubre 1234 y Boyacá, Guayaquil");
    Customer customer;
    customer.name = QStringLiteral("  María José Pérez Güémez  ");
    customer.identification = QStringLiteral("0912345678");
    customer.address = QStringLiteral("Cdla. Kennedy Norte, Mz. 104 V. 7");
    return PosTicketContext{taxpayer, customer};
  }

  // Both names are set, and the expected heading uses the trade name only. The email is trimmed,
  // and the euro sign in the customer's name prints as a question mark.
  static PosTicketContext context() {
    Taxpayer taxpayer;
    taxpayer.ruc = QStringLiteral("1790012345001");
    taxpayer.tradeName = QStringLiteral("Ferretería Ñandú");
    taxpayer.socialReason = QStringLiteral("Ñandú S.A.");
    taxpayer.matrixAddress = QStringLiteral("Av. Amazonas N34-451 y Atahualpa, Quito");
    taxpayer.email = QStringLiteral(" ventas@nandu.ec ");
    Customer customer;
    customer.name = QStringLiteral("José Muñoz €");
    customer.identification = QStringLiteral("1712345678");
    customer.address = QStringLiteral("Calle Ñ 12 entre la avenida principal y la secundaria");
    return PosTicketContext{taxpayer, customer};
  }

 private:
  QByteArray oldTz_;
  bool hadTz_ = false;
};

TEST_F(PosEscTicketTest, InvoiceTicketOnWidePaper) {
  // Item rows on wide paper give the quantity 6 columns and the name 20, starting at column 8. The
  // quantity 0.333333 needs 8 columns, so the name gets 18 and "Tomate rinon kg", 15 characters
  // long, still fits on one line. The 49-digit access key breaks after 48 digits.
  QStringList want{"ESC @", "ESC t 0", "ESC E 1"};
  want << centred("FACTURA ELECTRONICA") << "||" << "ESC E 0" << centred("RUC: 1790012345001")
       << centred("Ferreteria Nandu") << centred("Av. Amazonas N34-451 y Atahualpa, Quito") << centred("ventas@nandu.ec")
       << "||" << "ESC E 1" << centred("CLAVE DE ACCESO") << "ESC E 0"
       << centred("141220260117900123450011001001000000007123456781") << centred("1") << "||"
       << "|Factura: 001-001-000000007|"
       // 15:04 UTC is 10:04 in Quito.
       << "|Fecha: 14/12/2026 10:04|"
       << "|Ambiente: Produccion|"
       << "|------------------------------------------------|"
       << "|Cliente: Jose Munoz ?|"
       << "|Identificacion: 1712345678|"
       << "|Direccion: Calle N 12 entre la avenida principal|"
       << "|       y la secundaria|"
       << "|------------------------------------------------|"
       << "|     C DETALLE                  P.UNI    P.TOTAL|"
       << "|------------------------------------------------|"
       << "|     2 Arroz Flor 2 kg           1.25       2.50|"
       << "|     3 Cola 1,5 L                1.00       3.00|"
       << "|     1 Audifonos                29.90      29.90|"
       << "|       inalambricos con                         |"
       << "|       estuche de carga                         |"
       // A quantity wider than its cell takes the room from the name.
       << "|0.333333 Tomate rinon kg         3.00       1.00|"
       << "|------------------------------------------------|"
       << "|SUBTOTAL 15%                                3.00|"
       << "|SUBTOTAL 0%                                 2.50|"
       << "|SUBTOTAL NO IVA                             0.00|"
       << "|SUBTOTAL EXENTO                             0.00|"
       << "|SUBTOTAL SIN IMP.                           5.50|"
       << "|DESCUENTO                                   0.00|"
       << "|IVA                                         0.45|"
       << "|IRBPNR                                      0.06|"
       << "ESC E 1" << "|VALOR A PAGAR                               6.01|" << "ESC E 0"
       << "|------------------------------------------------|"
       << "|Forma de Pago: EFECTIVO|"
       << "|Plazo max. de Pago: 0 dias|"
       << "|Obs: Entrega en mostrador|"
       << footer(7, true);
  // The expected bytes depend on the fixture's zone, on 80 mm paper and on the cut being switched
  // on.
  EXPECT_TRUE(sameBytes(PosEscTicket::build(true, invoice(), lines(), 80, context()), escPos(want)));
}

TEST_F(PosEscTicketTest, AwkwardInvoiceTicketOnBothPapers) {
  // These entries are the same on both papers; from the company name on, wrapping makes the two
  // tickets differ, so the list is copied and continued separately.
  QStringList head{"ESC @", "ESC t 0", "ESC E 1"};
  head << centred("FACTURA ELECTRONICA") << "||" << "ESC E 0" << centred("RUC: 0991234567001");
  QStringList narrow = head;
  // With 32 columns the name gets 10, so "Detergente-multiusos-concentrado-limon" is cut every 10
  // characters. A quantity of 5 columns, such as 0.755, pushes the name and its continuation lines
  // one column to the right. The emoji prints as two question marks, one for each of its UTF-16
  // units.
  narrow << centred("Distribuidora Nandu del Litoral") << centred("Cia. Ltda.")
         << centred("Av. 9 de Octubre 1234 y Boyaca,") << centred("Guayaquil") << "||" << "ESC E 1"
         << centred("CLAVE DE ACCESO") << "ESC E 0" << centred("05032026010991234567001200100200")
         << centred("00004561234567818") << "||"
         << "|Factura: 001-002-000000456|"
         << "|Fecha: 05/03/2026 19:45|"
         << "|Ambiente: Pruebas|"
         << "|--------------------------------|"
         // The customer's own name prints as stored, inner blanks included.
         << "|Cliente:   Maria Jose Perez|"
         << "|     Guemez|"
         << "|Identificacion: 0912345678|"
         << "|Direccion: Cdla. Kennedy Norte,|"
         << "|     Mz. 104 V. 7|"
         << "|--------------------------------|"
         << "|   C DETALLE      P.UNI  P.TOTAL|"
         << "|--------------------------------|"
         << "|   3 Cafe de       4.75    14.25|"
         << "|     Loja                       |"
         << "|     molido 500                 |"
         << "|     g                          |"
         << "|  12 Leche         0.95    11.40|"
         << "|     entera                     |"
         << "|     UHT                        |"
         << "|0.755 Queso        6.40     4.83|"
         << "|      fresco                    |"
         << "|   1 Detergente    3.99     3.99|"
         << "|     -multiusos                 |"
         << "|     -concentra                 |"
         << "|     do-limon 1                 |"
         << "|     L                          |"
         << "|   2 Panales      18.50    37.00|"
         << "|     etapa 3 ?                  |"
         << "|     40 ??                      |"
         << "|   1 Bolsa         0.00     0.00|"
         << "|     reutilizab                 |"
         << "|     le                         |"
         << "| 250 Clavos de     0.05    11.25|"
         << "|     2\"                         |"
         << "|   1 Refrigerad 1300.00  1300.00|"
         << "|     ora dos                    |"
         << "|     puertas                    |"
         << "|1.125 Televisor 55 pulgadas     |"
         << "|               12499.99 14062.49|"
         << "|--------------------------------|"
         << "|SUBTOTAL 15%             1388.11|"
         << "|SUBTOTAL 0%                11.25|"
         << "|SUBTOTAL NO IVA             1.00|"
         << "|SUBTOTAL EXENTO             0.75|"
         << "|SUBTOTAL SIN IMP.        1401.10|"
         << "|DESCUENTO                   2.15|"
         << "|IVA                       208.22|"
         << "|ICE                         0.50|"
         << "|IRBPNR                      0.02|"
         << "ESC E 1" << "|VALOR A PAGAR            1609.84|" << "ESC E 0"
         << "|--------------------------------|"
         << "|Forma de Pago: 19|"
         << "|Plazo max. de Pago: 15 dias|"
         << "|Obs:   Entregar con la factura|"
         << "|     fisica?al guardia|"
         << footer(3, true);
  QStringList wide = head;
  // The same data with 20 columns for the name. Continuation lines of the parties and the
  // observation are indented by 7 here and by 5 on narrow paper, matching where the item names
  // start. The television's amounts fit beside its name here, while on narrow paper they go below
  // it.
  wide << centred("Distribuidora Nandu del Litoral Cia. Ltda.") << centred("Av. 9 de Octubre 1234 y Boyaca, Guayaquil")
       << "||" << "ESC E 1" << centred("CLAVE DE ACCESO") << "ESC E 0"
       << centred("050320260109912345670012001002000000456123456781") << centred("8") << "||"
       << "|Factura: 001-002-000000456|"
       << "|Fecha: 05/03/2026 19:45|"
       << "|Ambiente: Pruebas|"
       << "|------------------------------------------------|"
       << "|Cliente:   Maria Jose Perez Guemez|"
       << "|Identificacion: 0912345678|"
       << "|Direccion: Cdla. Kennedy Norte, Mz. 104 V. 7|"
       << "|------------------------------------------------|"
       << "|     C DETALLE                  P.UNI    P.TOTAL|"
       << "|------------------------------------------------|"
       << "|     3 Cafe de Loja molido       4.75      14.25|"
       << "|       500 g                                    |"
       << "|    12 Leche  entera   UHT       0.95      11.40|"
       << "| 0.755 Queso fresco              6.40       4.83|"
       << "|     1 Detergente-multiusos      3.99       3.99|"
       << "|       -concentrado-limon 1                     |"
       << "|       L                                        |"
       << "|     2 Panales etapa 3 ? 40     18.50      37.00|"
       << "|       ??                                       |"
       << "|     1 Bolsa reutilizable        0.00       0.00|"
       << "|   250 Clavos de 2\"              0.05      11.25|"
       << "|     1 Refrigeradora dos      1300.00    1300.00|"
       << "|       puertas                                  |"
       << "| 1.125 Televisor 55          12499.99   14062.49|"
       << "|       pulgadas                                 |"
       << "|------------------------------------------------|"
       << "|SUBTOTAL 15%                             1388.11|"
       << "|SUBTOTAL 0%                                11.25|"
       << "|SUBTOTAL NO IVA                             1.00|"
       << "|SUBTOTAL EXENTO                             0.75|"
       << "|SUBTOTAL SIN IMP.                        1401.10|"
       << "|DESCUENTO                                   2.15|"
       << "|IVA                                       208.22|"
       << "|ICE                                         0.50|"
       << "|IRBPNR                                      0.02|"
       << "ESC E 1" << "|VALOR A PAGAR                            1609.84|" << "ESC E 0"
       << "|------------------------------------------------|"
       << "|Forma de Pago: 19|"
       << "|Plazo max. de Pago: 15 dias|"
       << "|Obs:   Entregar con la factura fisica?al guardia|"
       << footer(7, true);
  // Only the paper width differs between the two builds, so a failure in just one of them points
  // at layout and not at folding or rounding.
  EXPECT_TRUE(sameBytes(PosEscTicket::build(true, awkwardInvoice(), awkwardLines(), 58, awkwardContext()), escPos(narrow)));
  EXPECT_TRUE(sameBytes(PosEscTicket::build(true, awkwardInvoice(), awkwardLines(), 80, awkwardContext()), escPos(wide)));
}

TEST_F(PosEscTicketTest, InvoiceTicketOnNarrowPaperWithoutPartiesOrCut) {
  // Changes the plain invoice to reach the defaults. totalValue stays 6.01 although the taxes
  // change, and the ticket still prints 6.01.
  Invoice plain = invoice();
  // An invoice with no environment is expected to print "Pruebas". A document ticket treats an
  // empty one differently and drops the line.
  plain.environment = QString();
  // Text that is not a known code is trimmed and printed. "Forma de Pago: TARJETA DE CREDITO" is
  // 33 characters, one more than the paper holds, so the last word wraps.
  plain.paymentMethod = QStringLiteral(" TARJETA DE CREDITO ");
  plain.term = 30;
  // The IRBPNR row disappears at zero, while a single cent is enough to make the ICE row appear.
  // The other rows, such as DESCUENTO, are printed even at 0.00.
  plain.valueIrbpnr = 0;
  plain.valueIce = 0.01;
  // "N/A" counts as no observation, so the expected ticket has no "Obs:" line.
  plain.observation = QStringLiteral("N/A");
  QStringList want{"ESC @", "ESC t 0", "ESC E 1"};
  want << centred("FACTURA ELECTRONICA") << "||" << "ESC E 0" << centred("TALLORA") << "||" << "ESC E 1"
       << centred("CLAVE DE ACCESO") << "ESC E 0" << centred("14122026011790012345001100100100")
       << centred("00000071234567811") << "||"
       << "|Factura: 001-001-000000007|"
       << "|Fecha: 14/12/2026 10:04|"
       << "|Ambiente: Pruebas|"
       << "|--------------------------------|"
       << "|Cliente: Consumidor final|"
       << "|Identificacion: 9999999999999|"
       << "|Direccion: N/A|"
       << "|--------------------------------|"
       << "|   C DETALLE      P.UNI  P.TOTAL|"
       << "|--------------------------------|"
       << "|   2 Arroz Flor    1.25     2.50|"
       << "|     2 kg                       |"
       << "|   3 Cola 1,5 L    1.00     3.00|"
       << "|   1 Audifonos    29.90    29.90|"
       << "|     inalambric                 |"
       << "|     os con                     |"
       << "|     estuche de                 |"
       << "|     carga                      |"
       // Too little room would be left for the name: the amounts go below it.
       << "|0.333333 Tomate rinon kg        |"
       << "|                   3.00     1.00|"
       << "|--------------------------------|"
       << "|SUBTOTAL 15%                3.00|"
       << "|SUBTOTAL 0%                 2.50|"
       << "|SUBTOTAL NO IVA             0.00|"
       << "|SUBTOTAL EXENTO             0.00|"
       << "|SUBTOTAL SIN IMP.           5.50|"
       << "|DESCUENTO                   0.00|"
       << "|IVA                         0.45|"
       << "|ICE                         0.01|"
       << "ESC E 1" << "|VALOR A PAGAR               6.01|" << "ESC E 0"
       << "|--------------------------------|"
       << "|Forma de Pago: TARJETA DE|"
       << "|     CREDITO|"
       << "|Plazo max. de Pago: 30 dias|"
       << footer(3, false);
  // The empty context stands for no taxpayer and no customer: the heading becomes TALLORA, and the
  // customer becomes "Consumidor final" with 9999999999999 and "N/A".
  EXPECT_TRUE(sameBytes(PosEscTicket::build(false, plain, lines(), 58, {}), escPos(want)));
}

TEST_F(PosEscTicketTest, DocumentTicketWithTransportAndNoLines) {
  PosDocumentTicket document;
  // An empty key still prints its heading, followed by one empty centred line.
  document.accessKey = QString();
  document.autoCut = true;
  document.title = QStringLiteral("GUIA DE REMISION ELECTRONICA");
  document.emissionDate = QStringLiteral(" 14/12/2026 ");
  document.environment = QString();
  document.number = QStringLiteral("001-001-000000003");
  document.numberLabel = QStringLiteral("Guía de remisión");
  // 76 mm is laid out like 80 mm: 48 columns and QR module 7.
  document.paperWidth = 76;
  // A blank party name falls back to the customer in the context, here "Transportes Rios". The
  // identification below is filled in and is used, trimmed, as the customer has none.
  document.partyName = QStringLiteral("  ");
  document.partyIdentification = QStringLiteral(" 0991234567001 ");
  document.reason = QStringLiteral(" Traslado a bodega ");
  Customer carrier;
  carrier.name = QStringLiteral("Transportes Ríos");
  document.context = PosTicketContext{std::nullopt, carrier};
  // Document totals arrive as text and are printed as given, under TOTAL instead of the invoice's
  // VALOR A PAGAR and with no subtotal rows.
  document.total = QStringLiteral("12.34");
  // Values are trimmed, and a pair whose value is blank is skipped, so "Ruta" does not show up in
  // the expected ticket.
  document.transport = {{QStringLiteral("Placa"), QStringLiteral(" PBX-1234 ")}, {QStringLiteral("Ruta"), QStringLiteral("  ")}};
  QStringList want{"ESC @", "ESC t 0", "ESC E 1"};
  // With no items the column headings still print, and the rule below them is followed directly by
  // the rule that closes the list. No payment method is set, so that line is absent as well.
  want << centred("GUIA DE REMISION ELECTRONICA") << "||" << "ESC E 0" << centred("TALLORA") << "||" << "ESC E 1"
       << centred("CLAVE DE ACCESO") << "ESC E 0" << centred("") << "||"
       << "|Guia de remision: 001-001-000000003|"
       << "|Fecha: 14/12/2026|"
       << "|------------------------------------------------|"
       << "|Cliente: Transportes Rios|"
       << "|Identificacion: 0991234567001|"
       << "|Direccion: N/A|"
       << "|------------------------------------------------|"
       << "ESC E 1" << centred("TRANSPORTE") << "ESC E 0"
       << "|Placa: PBX-1234|"
       << "|------------------------------------------------|"
       << "|     C DETALLE                  P.UNI    P.TOTAL|"
       << "|------------------------------------------------|"
       << "|------------------------------------------------|"
       << "ESC E 1" << "|TOTAL                                      12.34|" << "ESC E 0"
       << "|------------------------------------------------|"
       << "|Motivo: Traslado a bodega|"
       << footer(7, true);
  EXPECT_TRUE(sameBytes(PosEscTicket::buildDocument(document), escPos(want)));
}

TEST_F(PosEscTicketTest, TestPageAtBothWidths) {
  // The time is passed in, so the page can be compared exactly without depending on the clock.
  // Hours and minutes are padded: 9:07 prints as 09:07.
  const QDateTime now(QDate(2025, 3, 5), QTime(9, 7));
  // Centring is switched on once for the whole page, not line by line as on the tickets, and only
  // the rule and the paper line depend on the width.
  QStringList narrow{"ESC @", "ESC a 1", "ESC E 1", "|TALLORA|", "ESC E 0", "|PRUEBA DE IMPRESION|",
                     "|--------------------------------|", "|Impresora configurada|", "|Papel: 58 mm|",
                     "|05/03/2025 09:07|", "|--------------------------------|", "|La conexion ESC/POS funciona|",
                     "LF LF LF", "GS V 66 0"};
  EXPECT_TRUE(sameBytes(PosEscTicket::buildTest(true, 58, now), escPos(narrow)));
  QStringList wide{"ESC @", "ESC a 1", "ESC E 1", "|TALLORA|", "ESC E 0", "|PRUEBA DE IMPRESION|",
                   "|------------------------------------------------|", "|Impresora configurada|", "|Papel: 80 mm|",
                   "|05/03/2025 09:07|", "|------------------------------------------------|",
                   "|La conexion ESC/POS funciona|", "LF LF LF"};
  EXPECT_TRUE(sameBytes(PosEscTicket::buildTest(false, 80, now), escPos(wide)));
}

TEST(PosEscTicketText, FoldsWrapsAndFits) {
  // The four question marks stand for the tab, the euro sign and the two UTF-16 units of the
  // emoji. A character outside the basic plane thus takes two columns.
  EXPECT_EQ(PosEscTicket::ascii(QStringLiteral("áéíóúÁÉÍÓÚñÑüÜçÇ\t€😀")), "aeiouAEIOUnNuUcC????");
  EXPECT_EQ(PosEscTicket::wrap(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), 20),
            QStringList({"ABCDEFGHIJKLMNOPQRST", "UVWXY"}));
  // A blank just after the first `width` characters still counts.
  EXPECT_EQ(PosEscTicket::wrap(QStringLiteral("abcde fghij"), 5), QStringList({"abcde", "fghij"}));
  // Blank text gives one empty line and not an empty list, so a caller can count on a first line.
  EXPECT_EQ(PosEscTicket::wrap(QStringLiteral("   "), 5), QStringList({""}));
  // Continuation lines start where the item names do.
  EXPECT_EQ(PosEscTicket::wrap(QStringLiteral("Motivo: devolucion de mercaderia"), 16, 5),
            QStringList({"Motivo:", "     devolucion", "     de", "     mercaderia"}));
  // The label wraps; the amount is never cut.
  EXPECT_EQ(PosEscTicket::columns(QStringLiteral("UNA ETIQUETA MUY LARGA"), QStringLiteral("10.00"), 20),
            QStringList({"UNA ETIQUETA MUY", "LARGA          10.00"}));
  // The label has 17 characters and the amount 16, which makes 33 for 32 columns. The amount
  // therefore moves to a line of its own, still aligned to the right edge.
  EXPECT_EQ(PosEscTicket::columns(QStringLiteral("SUBTOTAL SIN IMP."), QStringLiteral("1234567890123.00"), 32),
            QStringList({"SUBTOTAL SIN IMP.", "                1234567890123.00"}));
  EXPECT_EQ(PosEscTicket::payment(QStringLiteral(" 01 ")), "EFECTIVO");
}


using testing::escPosItemRows;
using testing::escPosTexts;

// Money on paper is decimal, rounded half up to the cent; a number never loses
// a digit to its cell.
TEST(PosEscTicketLines, TotalsRoundHalfUpAndNumbersAreNeverCut) {
  // On 58 mm paper 9 x 12499.99 leaves 32 - 4 - 1 - 9 - 10 = 8 columns for the name. "TV 65
  // pulgadas" wraps within 8, but "Televisor" has 9 letters, so its amounts go below. At a
  // quantity of 1000 the total is 11 wide and only 6 columns remain, too few for "pulgadas".
  const struct {
    int paper;
    double quantity;
    double price;
    const char* name;
    QStringList rows;
  } cases[] = {
      // 3.225, 1.075, 1.485 and 12.495: binary products just under the half.
      {58, 1.5, 2.15, "Pan", {" 1.5 Pan           2.15     3.23"}},
      {58, 0.5, 2.15, "Pan", {" 0.5 Pan           2.15     1.08"}},
      {58, 1.5, 0.99, "Pan", {" 1.5 Pan           0.99     1.49"}},
      {58, 0.5, 24.99, "Pan", {" 0.5 Pan          24.99    12.50"}},
      {80, 1.5, 2.15, "Pan", {"   1.5 Pan                       2.15       3.23"}},
      {80, 0.5, 2.15, "Pan", {"   0.5 Pan                       2.15       1.08"}},
      {80, 1.5, 0.99, "Pan", {"   1.5 Pan                       0.99       1.49"}},
      {80, 0.5, 24.99, "Pan", {"   0.5 Pan                      24.99      12.50"}},
      // Wider than their cells: the name gives them room...
      {58, 9, 12499.99, "TV 65 pulgadas", {"   9 TV 65    12499.99 112499.91", "     pulgadas                   "}},
      {80, 9, 12499.99, "TV 65 pulgadas", {"     9 TV 65 pulgadas        12499.99  112499.91"}},
      {80, 1000, 12499.99, "TV 65 pulgadas", {"  1000 TV 65 pulgadas       12499.99 12499990.00"}},
      // ...or, with too little left for it, the amounts go below the name.
      {58, 1000, 12499.99, "TV 65 pulgadas", {"1000 TV 65 pulgadas             ", "            12499.99 12499990.00"}},
      {58, 9, 12499.99, "Televisor 65", {"   9 Televisor 65               ", "              12499.99 112499.91"}},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output, as the loop runs them all through the same
    // expectation.
    SCOPED_TRACE(QStringLiteral("%1 mm, %2 x %3").arg(c.paper).arg(c.quantity).arg(c.price).toStdString());
    const QList<PosItem> lines{{QStringLiteral("p1"), QString::fromLatin1(c.name), {}, {}, c.quantity, c.price}};
    // Invoice and context are left empty because only the item rows are compared; blanks at the
    // end of a row count too.
    EXPECT_EQ(escPosItemRows(PosEscTicket::build(false, Invoice(), lines, c.paper, {})), c.rows);
  }
}

// Every line of every ticket fits the paper: wrapped at blanks, continuation
// lines where the item names start.
TEST(PosEscTicketLines, EveryLineFitsThePaper) {
  Customer customer;
  customer.name = QStringLiteral("Distribuidora Farmacéutica del Pacífico Sur Cía. Ltda.");
  customer.identification = QStringLiteral("0991234567001");
  customer.address = QStringLiteral("Km 4.5 vía a Daule, junto a la gasolinera, galpón 12");
  Taxpayer taxpayer;
  taxpayer.ruc = QStringLiteral("1790012345001");
  taxpayer.tradeName = QStringLiteral("Comercializadora de Productos Farmacéuticos y Afines del Ecuador");
  taxpayer.matrixAddress = QStringLiteral("Av. Amazonas N34-451 y Atahualpa, edificio Torre Azul, piso 3");
  taxpayer.email = QStringLiteral("facturacion.electronica@comercializadora-farmaceutica.ec");
  const PosTicketContext context{taxpayer, customer};
  const QList<PosItem> lines{{QStringLiteral("p1"), QStringLiteral("Paracetamol 500 mg caja de 100 tabletas"), {}, {}, 1000, 12499.99},
                             {QStringLiteral("p2"), QStringLiteral("Alcohol antiséptico"), {}, {}, 0.333333, 1.5}};

  Invoice invoice;
  // This number is 17 characters long. Behind "Nota de debito: " it makes 33, so on narrow paper
  // even the shortest of the number labels below that take "Nota" pushes it to a second line.
  invoice.sequential = QStringLiteral("001-002-000000031");
  invoice.paymentMethod = QStringLiteral("TARJETA DE CREDITO INTERNACIONAL");
  invoice.totalWithoutTaxes = 12499990.5;
  invoice.totalValue = 14374988.58;
  invoice.observation = QStringLiteral("Entregar en la bodega posterior, preguntar por el jefe de compras");

  const struct {
    const char* label;
    QStringList title58;
    QStringList number58;
  } kinds[] = {
      {"Nota de crédito", {"NOTA DE CREDITO ELECTRONICA"}, {"Nota de credito:", "     001-002-000000031"}},
      {"Nota de débito", {"NOTA DE DEBITO ELECTRONICA"}, {"Nota de debito:", "     001-002-000000031"}},
      {"Comprobante de retención",
       {"COMPROBANTE DE RETENCION", "ELECTRONICA"},
       {"Comprobante de retencion:", "     001-002-000000031"}},
      {"Liquidación de compra", {"LIQUIDACION DE COMPRA", "ELECTRONICA"}, {"Liquidacion de compra:", "     001-002-000000031"}},
      {"Guía de remisión", {"GUIA DE REMISION ELECTRONICA"}, {"Guia de remision:", "     001-002-000000031"}},
  };

  for (const int paper : {58, 80}) {
    // The width is worked out here on its own, so the test does not take the limit from the code
    // it checks.
    const int width = paper == 58 ? 32 : 48;
    QList<std::pair<QString, QByteArray>> tickets{{"factura", PosEscTicket::build(true, invoice, lines, paper, context)}};
    for (const auto& kind : kinds) {
      PosDocumentTicket document;
      // Upper-casing keeps the accents, which are folded when the ticket is built. "LIQUIDACION DE
      // COMPRA ELECTRONICA" is 33 characters, so it wraps at 32 columns, while "GUIA DE REMISION
      // ELECTRONICA" with 28 does not.
      document.title = QString::fromUtf8(kind.label).toUpper() + QStringLiteral(" ELECTRONICA");
      document.numberLabel = QString::fromUtf8(kind.label);
      document.number = QStringLiteral("001-002-000000031");
      document.emissionDate = QStringLiteral("05/03/2026");
      document.environment = QStringLiteral("1");
      document.lines = lines;
      document.paperWidth = paper;
      document.context = context;
      document.reason = QStringLiteral("Devolución de mercadería por fecha de caducidad próxima al vencimiento");
      document.paymentMethod = QStringLiteral("OTROS CON UTILIZACION DEL SISTEMA FINANCIERO");
      document.total = QStringLiteral("14374988.58");
      document.transport = {{QStringLiteral("Transportista"), QStringLiteral("Transportes y Logística Hermanos Andrade")},
                            {QStringLiteral("Placa"), QStringLiteral("PBX-1234")}};
      const QByteArray ticket = PosEscTicket::buildDocument(document);
      tickets.append({QString::fromUtf8(kind.label), ticket});
      // The expected title and number lines are written for 32 columns. The 80 mm tickets are
      // still appended above, so the width check below covers them too.
      if (paper != 58) continue;
      const QStringList printed = escPosTexts(ticket);
      SCOPED_TRACE(kind.label);
      // The title is the first text on a document ticket, so its lines are expected from index 0.
      EXPECT_EQ(printed.mid(0, kind.title58.size()), kind.title58);
      EXPECT_EQ(printed.mid(printed.indexOf(kind.number58.first()), 2), kind.number58);
    }
    for (const auto& [name, ticket] : tickets) {
      SCOPED_TRACE(QStringLiteral("%1 at %2 mm").arg(name).arg(paper).toStdString());
      const QStringList printed = escPosTexts(ticket);
      for (const QString& line : printed) EXPECT_LE(line.size(), width) << line.toStdString();
      // Amounts whole: the line total, the unit price and the total to pay.
      const QString all = printed.join(u'\n');
      // The lines were joined with line feeds, so an amount broken over two lines would not be
      // found. 12499990.00 is 1000 x 12499.99, and 14374988.58 is set both as the invoice's total
      // and as each document's.
      for (const char* amount : {"12499990.00", "12499.99", "0.333333", "14374988.58"}) {
        EXPECT_TRUE(all.contains(QLatin1String(amount))) << amount;
      }
    }
  }

  // The customer's name wraps at blanks on both papers.
  const QStringList narrow = escPosTexts(PosEscTicket::build(true, invoice, {}, 58, context));
  EXPECT_EQ(narrow.mid(narrow.indexOf("Cliente: Distribuidora"), 3),
            QStringList({"Cliente: Distribuidora", "     Farmaceutica del Pacifico", "     Sur Cia. Ltda."}));
  const QStringList wide = escPosTexts(PosEscTicket::build(true, invoice, {}, 80, context));
  // The first line is exactly 48 characters, the full width of the paper, and must not wrap early.
  EXPECT_EQ(wide.mid(wide.indexOf("Cliente: Distribuidora Farmaceutica del Pacifico"), 2),
            QStringList({"Cliente: Distribuidora Farmaceutica del Pacifico", "       Sur Cia. Ltda."}));
}

// A date sent with its offset prints that wall time whatever this machine's
// zone; only a UTC one is shown in local time.
TEST_F(PosEscTicketTest, TheDatePrintsTheServersWallTime) {
  // Prints an invoice dated with the sent text under the given zone and returns its date line. The
  // zone is set before the text is parsed, because a date without an offset is read as local time.
  const auto fecha = [](const QString& sent, const char* zone) {
    qputenv("TZ", zone);
    tzset();
    Invoice dated;
    dated.emissionDate = QDateTime::fromString(sent, Qt::ISODate);
    const QStringList printed = escPosTexts(PosEscTicket::build(false, dated, {}, 80, {}));
    for (const QString& line : printed) {
      if (line.startsWith(QLatin1String("Fecha: "))) return line;
    }
    // An empty result makes the comparison fail if no date line was printed. The type is spelled
    // out because both returns must deduce to QString.
    return QString();
  };
  EXPECT_EQ(fecha("2026-03-05T09:07:00-05:00", "UTC"), "Fecha: 05/03/2026 09:07");
  // Converted to Tokyo time this would read 23:07, so the row fails if the sent offset is ignored
  // in favour of the machine's zone.
  EXPECT_EQ(fecha("2026-03-05T09:07:00-05:00", "Asia/Tokyo"), "Fecha: 05/03/2026 09:07");
  EXPECT_EQ(fecha("2026-03-05T09:07:00", "UTC"), "Fecha: 05/03/2026 09:07");
  // Only the UTC date moves with the zone: 14:07 becomes 09:07 in Guayaquil and stays 14:07 when
  // the machine itself is on UTC.
  EXPECT_EQ(fecha("2026-03-05T14:07:00Z", "America/Guayaquil"), "Fecha: 05/03/2026 09:07");
  EXPECT_EQ(fecha("2026-03-05T14:07:00Z", "UTC"), "Fecha: 05/03/2026 14:07");
}

}  // namespace
}  // namespace tallora
