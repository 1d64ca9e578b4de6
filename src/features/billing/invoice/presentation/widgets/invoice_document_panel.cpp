/*
 * Shows one document at a time in a stack of five pages: waiting, loading, error, PDF and XML. The
 * constructor builds the pages and the toolbar once; after that, render picks the page from the
 * state it is given and showBody fades to it. The panel fetches nothing itself: segment clicks,
 * retry and close go out as signals, and the owner answers by calling render again. The page on
 * top of the stack is the only record of what is shown, and body reads it back from there.
 */
#include "features/billing/invoice/presentation/widgets/invoice_document_panel.h"

#include "features/billing/invoice/presentation/widgets/invoice_card_parts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/pdf_pages_view.h"
#include "presentation/widgets/viewer_action_button.h"
#include "presentation/widgets/divider_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace tallora {
namespace {

constexpr char16_t kWarningIcon = 0xe002;

}  // namespace

using namespace invoice_card;

InvoiceDocumentPanel::InvoiceDocumentPanel(QWidget* parent)
    : QWidget(parent),
      viewer_(new QStackedWidget(this)),
      loading_(new LoadStateView(LoadStateView::Form::page, viewer_)),
      waiting_(new LoadStateView(LoadStateView::Form::page, viewer_)),
      pdf_(PdfPagesView::create(viewer_)),
      xml_(new QPlainTextEdit(viewer_)) {
  setObjectName(QStringLiteral("InvoiceDocumentPanel"));
  auto* panelColumn = new QVBoxLayout(this);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  // The toolbar: a fixed band with a line under it, over the document.
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("InvoiceViewerToolbar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setFixedHeight(64);
  AppTheme::setThemedStyleSheet(bar, QStringLiteral("QWidget#InvoiceViewerToolbar { border-bottom: 1px solid @divider; }"));
  auto* toolbar = new QHBoxLayout(bar);
  toolbar->setContentsMargins(12, 0, 12, 0);
  const auto segment = [this, toolbar](const QString& format, char16_t icon) {
    auto* button = new QPushButton(MaterialIcons::icon(icon, ColorRole::accentText), format, this);
    button->setObjectName(QStringLiteral("InvoiceSegment") + format);
    button->setCheckable(true);
    button->setProperty("variant", "outlined");
    // A click toggles the checkable button by itself at once; the next render sets both segments
    // again from the format it receives, so the caller's choice has the last word.
    connect(button, &QPushButton::clicked, this, [this, format] { emit formatChosen(format); });
    segments_.insert(format, button);
    toolbar->addWidget(button);
  };
  segment(QStringLiteral("PDF"), MaterialIcons::pictureAsPdf);
  segment(QStringLiteral("XML"), MaterialIcons::code);
  toolbar->addStretch(1);
  const auto action = [this, toolbar](const QString& label, char16_t glyph) {
    auto* button = new ViewerActionButton(label, glyph, this);
    // Only the first word goes into the object name: "Cerrar vista previa" gives
    // "InvoiceViewerCerrar". The hash key remains the full label, which is what button() expects.
    button->setObjectName(QStringLiteral("InvoiceViewer") + label.section(u' ', 0, 0));
    buttons_.insert(label, button);
    toolbar->addWidget(button);
    return button;
  };
  action(QStringLiteral("Descargar"), MaterialIcons::fileDownload);
  action(QStringLiteral("Compartir"), MaterialIcons::share);
  action(QStringLiteral("Imprimir"), MaterialIcons::print);
  QFrame* separator = dividerLine(this, Qt::Vertical);
  separator->setFixedHeight(22);
  toolbar->addWidget(separator);
  // This is the only toolbar action connected here; the other three buttons are reached through
  // button().
  action(QStringLiteral("Cerrar vista previa"), MaterialIcons::close)->setAction([this] { emit closeRequested(); }, false);
  panelColumn->addWidget(bar);
  loading_->setObjectName(QStringLiteral("InvoiceViewerLoading"));
  loading_->showLoading(QStringLiteral("Cargando documento…"));
  waiting_->setObjectName(QStringLiteral("InvoiceViewerWaiting"));
  waiting_->showLoading();
  waiting_->busyBar()->setFixedWidth(64);
  xml_->setObjectName(QStringLiteral("InvoiceXmlPreview"));
  xml_->setReadOnly(true);
  QFont mono = textFont(TextStyle::subtitle, TextWeight::regular, QFont(QStringLiteral("monospace")));
  // The hint makes Qt look for a fixed-pitch font where no family called "monospace" exists.
  mono.setStyleHint(QFont::Monospace);
  xml_->setFont(mono);
  // A failed download: what went wrong and a way to try again.
  error_ = new QWidget(viewer_);
  error_->setObjectName(QStringLiteral("InvoiceViewerError"));
  auto* errorBox = new QVBoxLayout(error_);
  errorBox->setContentsMargins(24, 24, 24, 24);
  errorBox->setSpacing(10);
  errorBox->addStretch(1);
  auto* warning = new QLabel(MaterialIcons::glyph(kWarningIcon), error_);
  warning->setObjectName(QStringLiteral("InvoiceViewerWarning"));
  warning->setFont(MaterialIcons::font(28));
  warning->setAlignment(Qt::AlignCenter);
  warning->setFixedSize(56, 56);
  AppTheme::setThemedStyleSheet(warning, QStringLiteral("color: @refused; background: @refusedSoft; border-radius: 14px;"));
  errorBox->addWidget(warning, 0, Qt::AlignHCenter);
  QLabel* errorTitle = selectable(textLabel(QStringLiteral("Archivo no disponible"), kStrong, error_));
  errorTitle->setAlignment(Qt::AlignCenter);
  errorBox->addWidget(errorTitle);
  errorText_ = selectable(textLabel(QString(), kMuted, error_));
  errorText_->setObjectName(QStringLiteral("InvoiceViewerErrorText"));
  errorText_->setAlignment(Qt::AlignCenter);
  errorBox->addWidget(errorText_);
  retry_ = LoadStateView::makeRetryButton(error_, "filled");
  retry_->setObjectName(QStringLiteral("InvoiceViewerRetry"));
  connect(retry_, &QPushButton::clicked, this, &InvoiceDocumentPanel::retryRequested);
  errorBox->addWidget(retry_, 0, Qt::AlignHCenter);
  errorBox->addStretch(1);
  // A stacked widget shows the first page it receives, so adding waiting_ first makes a new panel
  // start as "waiting" before any render.
  viewer_->addWidget(waiting_);
  viewer_->addWidget(loading_);
  viewer_->addWidget(error_);
  viewer_->addWidget(pdf_);
  viewer_->addWidget(xml_);
  panelColumn->addWidget(viewer_, 1);
}

void InvoiceDocumentPanel::render(const QString& format, bool loading, const std::optional<QString>& error,
                                  const std::optional<QByteArray>& bytes) {
  for (auto it = segments_.cbegin(); it != segments_.cend(); ++it) {
    // With an empty format neither segment is checked.
    it.value()->setChecked(!format.isEmpty() && it.key() == format);
  }
  // The order of the tests is the priority. Loading comes first, so a retry that still carries the
  // previous error shows the loading page; an error in turn hides bytes left from an earlier
  // download. With none of the three, the panel waits.
  if (loading) {
    showBody(loading_);
  } else if (error) {
    errorText_->setText(*error);
    showBody(error_);
  } else if (bytes && format == QLatin1String("PDF")) {
    // Bytes that arrived but cannot be opened as a PDF end on the same error page as a failed
    // download, with the retry button at hand.
    if (!pdf_->setDocument(*bytes)) {
      errorText_->setText(QStringLiteral("El PDF no se pudo leer."));
      showBody(error_);
    } else {
      showBody(pdf_);
    }
  } else if (bytes) {
    // Broken UTF-8 shows replacement characters rather than failing.
    QStringDecoder decode(QStringDecoder::Utf8);
    // The decoder is new for each call, so a character cut off at the end of one document cannot
    // spill into the next. Bytes of any format other than "PDF" arrive here and are shown as text.
    xml_->setPlainText(decode(*bytes));
    showBody(xml_);
  } else {
    showBody(waiting_);
  }
}

// A new state fades in over the old one; the same state again changes in place.
void InvoiceDocumentPanel::showBody(QWidget* body) {
  // render fills a page before calling this, so returning early does not lose new text; it only
  // skips a fade from a page to itself.
  if (viewer_->currentWidget() == body) return;
  crossFadeChange(viewer_, kBodyFadeMs, [this, body] { viewer_->setCurrentWidget(body); });
}

QWidget* InvoiceDocumentPanel::bodyStack() const { return viewer_; }

QString InvoiceDocumentPanel::body() const {
  QWidget* current = viewer_->currentWidget();
  if (current == error_) return QStringLiteral("error");
  if (current == pdf_) return QStringLiteral("pdf");
  if (current == xml_) return QStringLiteral("xml");
  // Waiting is the fallback answer for any page not matched above.
  return current == loading_ ? QStringLiteral("loading") : QStringLiteral("waiting");
}

}  // namespace tallora
