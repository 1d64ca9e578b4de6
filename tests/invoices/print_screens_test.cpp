#include "app/router/app_router.h"
#include "core/errors/app_errors.h"
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/presentation/widgets/desktop_invoice_share_host.h"
#include "features/billing/invoice/presentation/widgets/pos_print_snack_bars.h"
#include "features/billing/invoice/printing/qt_pdf_printing_service.h"
#include "invoices/printing_fakes.h"
#include "platform/share/share_sheet.h"
#include "presentation/widgets/app_snack_bar.h"
#include "support/await_task.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "support/cups_raw_queue.h"
#include "support/screenshots.h"
#endif

namespace tallora {
namespace {

using testing::awaitTask;
using testing::ScriptedChannel;

void keepScreenshot(QWidget* widget, const QString& name) { testing::saveShot(widget, QStringLiteral("print-") + name); }

// What the snack bar on screen says: its text, "[spinner]" and its buttons.
QString shownBar(QWidget* context) {
  // The parts are found by object name, so renaming one inside AppSnackBar breaks these tests. A
  // full result reads "La impresora no esta disponible. [CONFIGURAR] [x]", and "none" means that
  // no bar is up. The message label is used without a check, so each bar must have one.
  QWidget* bar = AppSnackBar::current(context);
  if (!bar) return QStringLiteral("none");
  QString text = bar->findChild<QLabel*>(QStringLiteral("AppSnackBarMessage"))->text();
  if (bar->findChild<QWidget*>(QStringLiteral("AppSnackBarSpinner"))) text.prepend(QStringLiteral("[spinner] "));
  if (auto* action = bar->findChild<QPushButton*>(QStringLiteral("AppSnackBarAction"))) {
    text += QStringLiteral(" [") + action->text() + u']';
  }
  if (bar->findChild<QToolButton*>(QStringLiteral("AppSnackBarClose"))) text += QStringLiteral(" [x]");
  return text;
}

// A window with a screen in it, as a printing page sits in the app.
struct Window {
  Window() {
    top.resize(900, 600);
    // The screen is a child of top, which deletes it. A test may delete it earlier, since Qt then
    // takes it off the parent's list, but the pointer kept here is not cleared and must not be
    // used afterwards.
    screen = new QWidget(&top);
    screen->setGeometry(top.rect());
    top.show();
  }
  QWidget top;
  QWidget* screen;
};

TEST(PosPrintSnackBars, ShowProgressSuccessAndAttentionInTheScreensWindow) {
  Window window;
  auto bars = std::make_shared<PosPrintSnackBars>(window.screen);

  bars->showProgress(QStringLiteral("Enviando ticket a Caja 1…"));
  EXPECT_EQ(shownBar(window.screen), "[spinner] Enviando ticket a Caja 1…");
  keepScreenshot(&window.top, QStringLiteral("snack-progress"));
  // Success takes the place of the progress bar at once, with no hideCurrent in between.
  bars->showSuccess(QStringLiteral("Ticket enviado a Caja 1."));
  EXPECT_EQ(shownBar(window.screen), "Ticket enviado a Caja 1.");
  keepScreenshot(&window.top, QStringLiteral("snack-success"));

  // "Configura una impresora…" waits behind the one on screen; a failure replaces it.
  bars->showConfigurationRequired(QStringLiteral("Configura una impresora antes de imprimir."), false);
  EXPECT_EQ(shownBar(window.screen), "Ticket enviado a Caja 1.");
  // Hiding the success bar is what lets the waiting message come up. With true as the second
  // argument, as below, the message does not wait.
  bars->hideCurrent();
  EXPECT_EQ(shownBar(window.screen), "Configura una impresora antes de imprimir. [CONFIGURAR] [x]");
  bars->showConfigurationRequired(QStringLiteral("La impresora no esta disponible."), true);
  EXPECT_EQ(shownBar(window.screen), "La impresora no esta disponible. [CONFIGURAR] [x]");
  keepScreenshot(&window.top, QStringLiteral("snack-attention"));

  // The attention stays until dismissed or its action is pressed.
  QTest::mouseClick(AppSnackBar::current(window.screen)->findChild<QPushButton*>(QStringLiteral("AppSnackBarAction")),
                    Qt::LeftButton);
  // Pressing the action also closes the bar, even though this window has no router to open the
  // settings with.
  EXPECT_EQ(shownBar(window.screen), "none");

  // Once the screen is gone nothing more is shown.
  delete window.screen;
  // A print can end after the user has left the page, so the bars object must notice that its
  // screen was deleted. The calls after that do nothing instead of touching a dead widget.
  EXPECT_FALSE(bars->isShown());
  bars->showSuccess(QStringLiteral("Ticket enviado a Caja 1."));
  // Asked through top, because window.screen now points to a deleted widget.
  EXPECT_EQ(AppSnackBar::current(&window.top), nullptr);
}

TEST(PosPrintSnackBars, ConfigurarOpensTheDeviceSettings) {
  // Filled in by the route's builder when the router creates the page. As a QPointer it becomes
  // null if the router deletes that page, so the check below also proves that the page is still
  // alive.
  QPointer<QWidget> page;
  RouteTable table;
  table.routes = {
      {QStringLiteral("print"), QStringLiteral("/print"), [&page](const RouteState&) { return page = new QWidget; }, {}},
      {QStringLiteral("settings"), QStringLiteral("/settings"), [](const RouteState&) { return new QWidget; }, {}},
  };
  AppRouter router(table, {.initialLocation = QStringLiteral("/print")});
  router.go(QStringLiteral("/print"));
  router.view()->resize(900, 600);
  router.view()->show();
  ASSERT_FALSE(page.isNull());

  // The bars are given only the page, not the router, so the action has to find its way to the
  // router from that widget.
  PosPrintSnackBars bars(page);
  bars.showConfigurationRequired(QStringLiteral("Configura una impresora antes de imprimir."), false);
  QTest::mouseClick(AppSnackBar::current(page)->findChild<QPushButton*>(QStringLiteral("AppSnackBarAction")),
                    Qt::LeftButton);
  EXPECT_EQ(router.currentLocation(), "/settings");
}

TEST(PosPrintSnackBars, TellWhatAPrintDidAndWorkWithoutAScreen) {
  QTemporaryDir dir;
  auto channel = std::make_shared<ScriptedChannel>();
  PosPrinterService service(std::make_shared<PreferencesServiceImpl>(dir.filePath(QStringLiteral("p.ini"))), channel);
  // The id must be one the scripted channel lists. With an unlisted one the service refuses the
  // print before sending, and the messages below would differ.
  awaitTask(service.save({{QStringLiteral("POS-80"), QStringLiteral("Caja 1")}, 80, true}));
  Window window;

  awaitTask(printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(window.screen), service, {}, {}, {}));
  EXPECT_EQ(shownBar(window.screen), "Ticket enviado a Caja 1.");
  channel->failure = PosPrinterChannelError(QStringLiteral("PRINT_FAILED"),
                                            QStringLiteral("Windows no pudo enviar el ticket a la impresora."));
  // A new feedback object, yet its bar replaces the success left by the previous one: the bar on
  // screen belongs to the window, not to the object that showed it.
  awaitTask(printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(window.screen), service, {}, {}, {}));
  EXPECT_EQ(shownBar(window.screen), "Windows no pudo enviar el ticket a la impresora. [CONFIGURAR] [x]");

  // No screen: no snack bar, and the ticket is still sent.
  channel->failure.reset();
  awaitTask(printConfiguredPosInvoice(std::make_shared<PosPrintSnackBars>(nullptr), service, {}, {}, {}));
  // The failed print counts too, because the channel records a job before it reports the failure:
  // one sent, one failed, one without a screen.
  EXPECT_EQ(channel->jobs.size(), 3);
}

// The system's printers and dialog as a test scripts them.
class ScriptedPdfPrinting final : public PdfPrintingService {
 public:
  QList<SystemPrinter> printers() override {
    // Fails the way a system whose printers cannot be read would. The caller has to treat this as
    // no match and go on to the dialog.
    if (listFails) throw StateError(QStringLiteral("sin lista"));
    return systemPrinters;
  }
  QCoro::Task<bool> printDirect(QByteArray pdf, QString fileName, SystemPrinter printer) override {
    // The call is recorded before its result is given, so a refused direct print still appears in
    // calls, ahead of the dialog that follows it. The name is written untrimmed.
    calls << QStringLiteral("direct %1 %2 %3").arg(printer.name, fileName, QString::fromLatin1(pdf));
    co_return directPrints;
  }
  QCoro::Task<> showPrintDialog(QWidget*, QByteArray pdf, QString fileName) override {
    calls << QStringLiteral("dialog %1 %2").arg(fileName, QString::fromLatin1(pdf));
    // Thrown after the call is recorded, so a row can expect both the opened dialog and its error
    // message.
    if (dialogFails) throw StateError(QStringLiteral("No se pudo imprimir el documento."));
    co_return;
  }

  QList<SystemPrinter> systemPrinters;
  bool listFails = false;
  bool directPrints = true;
  bool dialogFails = false;
  QStringList calls;
};

QCoro::Task<QByteArray> loadPdf(bool fails) {
  // Since this is a coroutine, the exception is kept in the task and reaches the caller when it
  // awaits the task, not when it calls the function.
  if (fails) throw StateError(QStringLiteral("No se pudo descargar el documento."));
  co_return QByteArrayLiteral("%PDF");
}

TEST(PrintConfiguredPdf, PrintsDirectlyOnTheMatchingPrinterElseOpensTheDialog) {
  const QList<SystemPrinter> office{{QStringLiteral("Oficina"), {}}};
  // The matching printer comes second and has spaces and small letters in its name, so a hit needs
  // trimming, a comparison without case and a search past the first entry.
  const QList<SystemPrinter> both{{QStringLiteral("Oficina"), {}}, {QStringLiteral(" epson tm-t20 caja "), {}}};
  // Each row is one complete run: what is configured, how the outside world behaves, and then the
  // expected result, bars and calls in order.
  struct Row {
    const char* name;
    std::optional<QString> configured;  // the receipt printer's name; none: no printer configured
    QList<SystemPrinter> printers;
    bool listFails = false;
    bool directPrints = true;
    bool loaderFails = false;
    bool dialogFails = false;
    bool result;
    QStringList bars;
    QStringList calls;
  };
  const QString progress = QStringLiteral("progress Imprimiendo Factura…");
  // The double spaces are intended: the printer is handed on with its name " epson tm-t20 caja "
  // as the system gave it, while the success bar shows the configured name.
  const QString direct = QStringLiteral("direct  epson tm-t20 caja  Factura inv-1.pdf %PDF");
  const QString dialog = QStringLiteral("dialog Factura inv-1.pdf %PDF");
  // The five booleans of a row are listFails, directPrints, loaderFails, dialogFails and the
  // expected result. Every way to the dialog hides the progress bar and reports no success,
  // because the dialog does not say whether the user printed. The result is then still true, as
  // long as the dialog does not throw. It is false without a configured printer, after a failed
  // download, or when the dialog fails.
  const QList<Row> rows{
      {"no printer configured", std::nullopt, both, false, true, false, false, false,
       {"attention behind Configura una impresora antes de imprimir."}, {}},
      {"matched by a name that contains it", QStringLiteral("EPSON TM-T20"), both, false, true, false, false, true,
       {progress, "success Factura enviado a EPSON TM-T20."}, {direct}},
      {"no match opens the dialog", QStringLiteral("EPSON TM-T20"), office, false, true, false, false, true,
       {progress, "hide"}, {dialog}},
      {"the receipt printer's raw queue opens the dialog", QStringLiteral("EPSON TM-T20"),
       {{QStringLiteral("EPSON TM-T20"), {}, true}}, false, true, false, false, true, {progress, "hide"}, {dialog}},
      {"a failed direct print opens the dialog", QStringLiteral("EPSON TM-T20"), both, false, false, false, false,
       true, {progress, "hide"}, {direct, dialog}},
      {"an unreadable printer list opens the dialog", QStringLiteral("EPSON TM-T20"), both, true, true, false, false,
       true, {progress, "hide"}, {dialog}},
      {"an empty name opens the dialog", QStringLiteral(" "), both, false, true, false, false, true,
       {progress, "hide"}, {dialog}},
      {"a failed download", QStringLiteral("EPSON TM-T20"), both, false, true, true, false, false,
       {progress, "attention No se pudo descargar el documento."}, {}},
      {"a dialog whose printing failed", QStringLiteral("EPSON TM-T20"), office, false, true, false, true, false,
       {progress, "hide", "attention No se pudo imprimir el documento."}, {dialog}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row, so that a printer saved by one row is not still configured in the
    // next. The first row depends on finding none.
    QTemporaryDir dir;
    PosPrinterService service(std::make_shared<PreferencesServiceImpl>(dir.filePath(QStringLiteral("p.ini"))),
                              std::make_shared<ScriptedChannel>());
    if (row.configured) awaitTask(service.save({{QStringLiteral("POS-80"), *row.configured}, 80, true}));
    ScriptedPdfPrinting pdf;
    pdf.systemPrinters = row.printers;
    pdf.listFails = row.listFails;
    pdf.directPrints = row.directPrints;
    pdf.dialogFails = row.dialogFails;
    auto feedback = std::make_shared<testing::RecordingFeedback>();
    // Copied into a plain bool that the lambda captures by value. loadPdf takes it by value as
    // well, so its task refers to neither the row nor the lambda.
    const bool loaderFails = row.loaderFails;
    const bool result = awaitTask(printConfiguredPdf(feedback, service, pdf, QStringLiteral("Factura inv-1.pdf"),
                                                     QStringLiteral("Factura"),
                                                     [loaderFails] { return loadPdf(loaderFails); }));
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(feedback->shownBars, row.bars);
    EXPECT_EQ(pdf.calls, row.calls);
  }
}

// A small PDF of two pages: a black band on the first, text on the second.
QByteArray twoPagePdf() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the painter and then the writer, in that order, and this completes the
    // PDF in the buffer. Reading the data before the block closes would give an unfinished file.
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A6));
    // At 72 dots per inch one drawing unit is one point. An A6 page is about 298 by 420 points, so
    // the band of 200 by 60 covers two thirds of the width and a seventh of the height.
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 200, 60), Qt::black);
    writer.newPage();
    painter.drawText(QPoint(20, 40), QStringLiteral("Factura 001-001-000000007"));
  }
  return buffer.data();
}

TEST(PdfPrinting, DrawsEveryPageOnThePrinter) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("impreso.pdf"));
  // Printing into a PDF file needs no printer on the machine, and the result can be loaded again
  // and looked at.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out);
  ASSERT_TRUE(printPdfPages(twoPagePdf(), printer));

  QPdfDocument printed;
  ASSERT_EQ(printed.load(out), QPdfDocument::Error::None);
  EXPECT_EQ(printed.pageCount(), 2);
  // The black band of the first page is on the printed page, at its top.
  QImage first(200, 283, QImage::Format_RGB32);
  first.fill(Qt::white);  // the paper
  // The page is drawn over white because a rendered PDF page has no background of its own.
  // Sampling the render directly could read an unpainted spot as black.
  QPainter(&first).drawImage(0, 0, printed.render(0, first.size()));
  // The band should reach down to about row 40 of 283, a seventh of the height, so row 20 lies
  // inside it and row 200 far below. The limits 64 and 192 leave room for smoothing and scaling.
  EXPECT_LT(qGray(first.pixel(100, 20)), 64);
  EXPECT_GT(qGray(first.pixel(100, 200)), 192);

  QPrinter unused(QPrinter::HighResolution);
  unused.setOutputFormat(QPrinter::PdfFormat);
  unused.setOutputFileName(dir.filePath(QStringLiteral("nada.pdf")));
  // Data that cannot be loaded as a PDF, and empty data, give false instead of an exception.
  EXPECT_FALSE(printPdfPages(QByteArrayLiteral("no es un pdf"), unused));
  EXPECT_FALSE(printPdfPages(QByteArray(), unused));
}

TEST(PdfPrinting, TheDialogOpensForTheFileAndClosesWithoutPrinting) {
  Window window;
  QtPdfPrintingService service;
  bool closed = false;
  // A coroutine lambda without captures: its arguments are kept in the coroutine's frame, while
  // captures would live in the lambda object. The service and the flag are only referred to, so
  // both must outlive the task.
  auto run = [](QtPdfPrintingService& service, QWidget* parent, bool* closed) -> QCoro::Task<> {
    co_await service.showPrintDialog(parent, twoPagePdf(), QStringLiteral("Factura inv-1.pdf"));
    *closed = true;
  };
  // The task is kept, not awaited, because it ends only when the dialog closes, and the test
  // itself has to close it.
  QCoro::Task<> task = run(service, window.screen, &closed);
  QPrintDialog* dialog = nullptr;
  // Runs the event loop for up to five seconds until the dialog is visible. It is looked up below
  // the window's top widget, so it must have been given a parent there.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    dialog = window.top.findChild<QPrintDialog*>(QStringLiteral("PdfPrintDialog"));
    return dialog && dialog->isVisible();
  }, 5000));
  EXPECT_EQ(dialog->windowTitle(), "Imprimir Factura inv-1.pdf");
  EXPECT_EQ(dialog->printer()->docName(), "Factura inv-1.pdf");
  keepScreenshot(dialog, QStringLiteral("dialog"));
  EXPECT_FALSE(closed);
  // Closing the dialog lets the waiting coroutine continue. The flag was still false while the
  // dialog was open, which shows that showPrintDialog does not return early.
  dialog->reject();
  awaitTask(std::move(task));
  EXPECT_TRUE(closed);
}

class RecordingPicker final : public FilePicker {
 public:
  QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QStringList) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString title, QString suggestedName,
                                               QStringList extensions) override {
    // Recorded before the answer, so cancelled dialogs count as well. One entry holds the title,
    // the suggested name and the extensions.
    asked << title + u' ' + suggestedName + u' ' + extensions.join(u',');
    // Left empty, this is a user who cancels the dialog.
    co_return chosen;
  }
  std::optional<QString> chosen;
  QStringList asked;
};

// A desktop that cannot show the share folder (no launcher) offers to save
// the file instead; cancelling saves nothing and says nothing.
TEST(FolderShare, WithoutALauncherTheFileIsSavedWhereTheUserChooses) {
  QTemporaryDir dir;
  auto picker = std::make_shared<RecordingPicker>();
  QStringList shown;
  FolderShareSheet sheet(picker, [&shown](const QUrl& url) {
    shown << url.toLocalFile();
    return false;
  });
  const QList<SharedFile> files{{"%PDF-1.4 factura", "application/pdf", "factura-001-001-000000152.pdf"}};
  const ShareOutcome cancelled = awaitTask(sheet.share(nullptr, files));
  EXPECT_EQ(cancelled.kind, ShareOutcome::Kind::cancelled);
  // The launcher is tried first, once, and only its false leads to the save dialog.
  EXPECT_EQ(shown.size(), 1);
  EXPECT_EQ(picker->asked,
            QStringList{"Guardar factura-001-001-000000152.pdf factura-001-001-000000152.pdf pdf"});

  const QString copy = dir.filePath(QStringLiteral("copia.pdf"));
  picker->chosen = copy;
  // The same sheet and files as before. Only the picker's answer has changed, from cancelled to a
  // path.
  const ShareOutcome saved = awaitTask(sheet.share(nullptr, files));
  EXPECT_EQ(saved.kind, ShareOutcome::Kind::saved);
  EXPECT_EQ(saved.savedPath, copy);
  QFile written(copy);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "%PDF-1.4 factura");

  // A desktop that shows the folder gets the files there; no dialog.
  FolderShareSheet handed(picker, [](const QUrl&) { return true; });
  EXPECT_EQ(awaitTask(handed.share(nullptr, files)).kind, ShareOutcome::Kind::handedOver);
  // Still the two questions from the cancelled and the saved share: the launcher that returned
  // true asked nothing more.
  EXPECT_EQ(picker->asked.size(), 2);
  // Without a picker there is nowhere to put it: a failure the page shows.
  FolderShareSheet bare({}, [](const QUrl&) { return false; });
  EXPECT_ANY_THROW(awaitTask(bare.share(nullptr, files)));
}

TEST(DesktopInvoiceShare, SavesWhereTheUserChoosesAndOffersToOpenIt) {
  QTemporaryDir dir;
  // The invoice is already on disk before it is shared, so saving means copying this file to the
  // place chosen.
  const QString prepared = dir.filePath(QStringLiteral("factura-001-001-000000123.pdf"));
  QFile file(prepared);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4 factura");
  file.close();
  const InvoiceShareRequest request{QStringLiteral("Factura electrónica de Tallora"),
                                    QStringLiteral("Factura 001-001-000000123"), prepared,
                                    QStringLiteral("application/pdf")};
  Window window;
  auto picker = std::make_shared<RecordingPicker>();
  QList<QUrl> opened;
  auto host = std::make_shared<DesktopInvoiceShareHost>(window.screen, picker, [&opened](const QUrl& url) {
    opened << url;
    return true;
  });

  // Cancelled: nothing saved, nothing said.
  awaitTask(host->share(request));
  // The title comes from the request's second text, the suggested name from the prepared file's
  // own name, and the filter is pdf.
  EXPECT_EQ(picker->asked, QStringList{"Factura 001-001-000000123 factura-001-001-000000123.pdf pdf"});
  EXPECT_EQ(AppSnackBar::current(window.screen), nullptr);

  const QString chosen = dir.filePath(QStringLiteral("mis facturas/copia.pdf"));
  // The chosen folder has to exist beforehand, since the share does not create it, as the last
  // check of this test shows. Its name has a space, so the path must also survive the trip through
  // a URL.
  QDir(dir.path()).mkdir(QStringLiteral("mis facturas"));
  picker->chosen = chosen;
  awaitTask(host->share(request));
  QFile saved(chosen);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "%PDF-1.4 factura");
  // The bar names only the file, "copia.pdf", and not its whole path.
  EXPECT_EQ(shownBar(window.screen), "Comprobante guardado en copia.pdf. [ABRIR]");
  keepScreenshot(&window.top, QStringLiteral("share-saved"));
  QTest::mouseClick(AppSnackBar::current(window.screen)->findChild<QPushButton*>(QStringLiteral("AppSnackBarAction")),
                    Qt::LeftButton);
  // The action opens the copy the user saved, not the prepared file.
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(chosen)});

  // A folder that cannot be written fails the share (the service shows its toast).
  picker->chosen = dir.filePath(QStringLiteral("no existe/copia.pdf"));
  EXPECT_THROW(awaitTask(host->share(request)), StateError);
}

#if !defined(_WIN32)
// A PDF printed without a dialog on the system printer the receipt printer's
// name selects: the private CUPS daemon's raw queue receives it.
using testing::CupsRawPrinting;

TEST_F(CupsRawPrinting, APdfGoesDirectlyOnlyToAQueueWithADriver) {
  // libcups reads this variable to find its server, so it must be set before the first list of
  // printers is asked for. Otherwise the test would see the machine's own queues.
  qputenv("CUPS_SERVER", server_.toUtf8());
  QtPdfPrintingService pdf;
  // Asks for the list again on each call, so a queue added by lpadmin later in the test is found
  // as well.
  const auto listed = [&pdf](const QString& name) -> std::optional<SystemPrinter> {
    for (const SystemPrinter& printer : pdf.printers()) {
      if (printer.name == name) return printer;
    }
    return std::nullopt;
  };
  // Asserted first because the next line dereferences the optional.
  ASSERT_TRUE(listed(kQueue));
  EXPECT_TRUE(listed(kQueue)->raw);

  // The receipt printer's raw queue would print the PDF's source: not matched,
  // so the caller opens the print dialog, and the queue receives nothing.
  const bool printed = awaitTask(_directPrint(pdf, twoPagePdf(), QStringLiteral("Factura inv-1.pdf"),
                                              QStringLiteral(" TALLORA-RAW ")));
  EXPECT_FALSE(printed);
  // Both halves must be false: no connection is waiting at the queue's listener and closed() is
  // still 0.
  EXPECT_EQ(queue_->listener().hasPendingConnections() || closed() > 0, false);

  // A queue with a driver of the same name renders it: printed without a dialog.
  QProcess lpadmin;
  // Creates a second queue on the private daemon, with a generic driver given by -m. The -E has to
  // come after -p, where it enables the queue; placed before, it would ask for encryption instead.
  lpadmin.start(QStringLiteral("lpadmin"),
                {QStringLiteral("-h"), server_, QStringLiteral("-p"), QStringLiteral("tallora-raw-pdf"),
                 QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9"), QStringLiteral("-m"),
                 QStringLiteral("drv:///sample.drv/generic.ppd"), QStringLiteral("-E")});
  // Waits up to 20 seconds. The exit code is checked separately, because a finished lpadmin may
  // still have refused the queue, and its error output then explains why.
  ASSERT_TRUE(lpadmin.waitForFinished(20000));
  ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();
  ASSERT_TRUE(listed(QStringLiteral("tallora-raw-pdf")));
  EXPECT_FALSE(listed(QStringLiteral("tallora-raw-pdf"))->raw);
  // The same configured name as before. Trimmed and without case it is "tallora-raw", which
  // "tallora-raw-pdf" contains, and this queue is not raw, so it is chosen as a partial match.
  EXPECT_TRUE(awaitTask(_directPrint(pdf, twoPagePdf(), QStringLiteral("Factura inv-1.pdf"),
                                     QStringLiteral(" TALLORA-RAW "))));
  // The variable belongs to the whole process, so tests that run after this one would otherwise
  // keep looking for the private daemon.
  qunsetenv("CUPS_SERVER");
}
#endif

}  // namespace
}  // namespace tallora
