/*
 * Shows one document full size, with an app bar above either PDF pages or plain text. The
 * constructor settles everything from the format and the bytes, and nothing is swapped afterwards.
 * The static show wraps a new screen in a dialog over the host's window and finishes when that
 * dialog closes. The bar's close button emits closeRequested, which show connects to the dialog,
 * so a screen built directly needs its own listener for it.
 */
#include "features/billing/invoice/presentation/widgets/invoice_document_screen.h"

#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/pdf_pages_view.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace tallora {
namespace {

TitleBarAction* action(char16_t icon, const QString& tooltip, const std::function<void()>& press) {
  auto* button = new TitleBarAction(icon, tooltip);
  button->setAccessibleName(tooltip);
  // The handler keeps its own copy of the callback, and the button as context ends the connection
  // with it. An empty callback makes the press do nothing.
  QObject::connect(button, &TitleBarAction::clicked, button, [press] {
    if (press) press();
  });
  return button;
}

}  // namespace

InvoiceDocumentScreen::InvoiceDocumentScreen(const QString& format, const QByteArray& bytes, Actions actions,
                                             QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InvoiceDocumentScreen"));
  // Only the exact text "PDF" selects the page view and the print button; any other format is
  // titled and shown as XML.
  const bool pdf = format == QLatin1String("PDF");
  QList<QWidget*> buttons{action(MaterialIcons::fileDownload, QStringLiteral("Descargar ") + format, actions.save),
                          action(MaterialIcons::share, QStringLiteral("Compartir ") + format, actions.share)};
  if (pdf) buttons.append(action(MaterialIcons::print, QStringLiteral("Imprimir PDF"), actions.print));
  bar_ = new AppMobileAppBar({.title = pdf ? QStringLiteral("RIDE de la factura") : QStringLiteral("Factura XML"),
                              .actions = buttons,
                              .translucent = false,
                              .canPop = [] { return true; },
                              .pop = [this] { emit closeRequested(); }});
  // Leaving this view closes it rather than going back a page.
  bar_->backButton()->setIcon(MaterialIcons::close);
  bar_->backButton()->setToolTip(QStringLiteral("Cerrar"));
  bar_->backButton()->setAccessibleName(QStringLiteral("Cerrar"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(bar_);
  if (pdf) {
    auto* preview = PdfPagesView::create(this);
    // The pages lie on the screen's own background.
    preview->viewport()->setAutoFillBackground(false);
    // The pages join the layout only once the document has opened, so a failure leaves no empty
    // view behind.
    if (preview->setDocument(bytes)) {
      column->addWidget(preview, 1);
    } else {
      // The preview is already a child of this screen, so without the delete it would linger there
      // outside the layout.
      delete preview;
      auto* unreadable = new QLabel(QStringLiteral("<b>Archivo no disponible</b><br>El PDF no se pudo leer."), this);
      unreadable->setObjectName(QStringLiteral("InvoiceDocumentScreenMessage"));
      unreadable->setAlignment(Qt::AlignCenter);
      unreadable->setWordWrap(true);
      column->addWidget(unreadable, 1);
    }
    // The PDF case ends here, with its pages or its message; the text view below is for the other
    // format.
    return;
  }
  auto* text = new QPlainTextEdit(this);
  text->setObjectName(QStringLiteral("InvoiceDocumentScreenXml"));
  text->setReadOnly(true);
  text->setFrameShape(QFrame::NoFrame);
  AppTheme::setThemedStyleSheet(text, QStringLiteral("QPlainTextEdit { background: @surfaceLowest; color: @onSurface; border: none; }"));
  QFont mono = textFont(TextStyle::subtitle, TextWeight::regular, QFont(QStringLiteral("monospace")));
  mono.setStyleHint(QFont::Monospace);
  text->setFont(mono);
  text->document()->setDocumentMargin(20);
  // Broken UTF-8 shows replacement characters rather than failing.
  QStringDecoder decode(QStringDecoder::Utf8);
  // The whole text is decoded in one go, so no character is split between two calls.
  text->setPlainText(decode(bytes));
  column->addWidget(text, 1);
}

void InvoiceDocumentScreen::paintEvent(QPaintEvent*) {
  // The screen fills its own background, which also shows through the PDF viewport left unfilled
  // above. The theme is read at each paint, so a repaint after a theme change uses the new colour.
  QPainter(this).fillRect(rect(), AppTheme::themeOf(this).pageBackground);
}

// Format, bytes and actions are taken by value, so the coroutine owns them whatever the caller
// does while the dialog is open. The host is used only before the wait, to find its window.
QCoro::Task<> InvoiceDocumentScreen::show(QWidget* host, QString format, QByteArray bytes, Actions actions) {
  auto* screen = new InvoiceDocumentScreen(format, bytes, std::move(actions));
  auto* dialog = new BarrierDialog(host->window(), screen, false);
  dialog->setObjectName(QStringLiteral("InvoiceDocumentDialog"));
  dialog->setBarrier(Qt::transparent, 0);
  // As large as the window: the dialog keeps the panel within itself.
  dialog->setPanelSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // Rejecting the dialog is what closes it and lets the wait below finish.
  connect(screen, &InvoiceDocumentScreen::closeRequested, dialog, &QDialog::reject);
  co_await openUntilClosed(dialog);
}

}  // namespace tallora
