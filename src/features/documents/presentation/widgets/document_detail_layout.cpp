/*
 * Shows one document as a scrolled column of cards, on the desktop with a preview panel that
 * slides in beside it. show stores a full set of inputs, sets the busy and error lines, opens or
 * closes the panel, fills the viewer and then has build make the cards anew. The panel and its
 * viewer outlast these rebuilds, while tiles_, mail_ and lower_ point into the current cards and
 * are reset each time. Panel moves and resizes both end in placeLowerBlock, which sets the bottom
 * cards side by side or stacked by the room left.
 */
#include "features/documents/presentation/widgets/document_detail_layout.h"

#include "features/documents/application/document_detail_format.h"
#include "features/documents/presentation/widgets/document_status_pill.h"
#include "features/documents/presentation/widgets/document_viewer.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/doc_attachment_tile.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/app_menu.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

constexpr char16_t kUnfold = 0xe5d7;
constexpr char16_t kChart = 0xe6c4;
// The duration of every slide, also of one that starts part of the way.
constexpr int kPanelMoveMs = 260;
// The content width from which the lower block has two columns.
constexpr int kTwoColumnsFrom = 820;

// A value the server did not send shows as missing, never as a zero it did not say.
QString orMissing(const QString& text) { return text.trimmed().isEmpty() ? QStringLiteral("—") : text; }
// The formatter sees only text that is not blank: "  " gives the dash, while "0" is formatted,
// since a zero that was sent is a real value.
QString amountOrMissing(const QString& text, const std::function<QString(QString)>& money) {
  return text.trimmed().isEmpty() ? orMissing(text) : money(text);
}

// Long unbroken values (access keys, authorisation numbers) may wrap anywhere.
QString breakable(const QString& text) {
  // A zero-width space after each character gives the label a place to break without showing.
  // Three characters come back as six, so the result is for display and not for comparing.
  QString out;
  for (const QChar c : text) out += QString(c) + QChar(0x200B);
  return out;
}

// The property is there for style sheets to select on. Like the other helpers here, this returns a
// frame without a parent, which belongs to the layout's widget once it is added.
QFrame* card() {
  auto* frame = new QFrame;
  frame->setProperty("card", true);
  return frame;
}

// The detail's labels wrap rather than widen the page.
QLabel* wrapped(QLabel* label) {
  label->setWordWrap(true);
  return label;
}

constexpr TextLook kMuted{.color = ColorRole::onSurfaceVariant};

// An icon on its colour's tint; a rounded square unless `round`.
QLabel* badge(char16_t icon, ColorRole colour, int side = 32, bool round = false) {
  // The icon is a character of the icon font, sized from the badge: a side of 32 gives font size
  // 18 and a corner radius of 12. With round the radius is half the side, 22 for a side of 44,
  // which makes a circle.
  auto* shown = new QLabel(MaterialIcons::glyph(icon));
  shown->setFont(MaterialIcons::font(side / 2 + 2));
  shown->setAlignment(Qt::AlignCenter);
  shown->setFixedSize(side, side);
  AppTheme::setThemedStyleSheet(shown, QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                           .arg(roleName(colour), roleName(softRoleOf(colour)))
                                           .arg(round ? side / 2 : side / 2 - 4));
  return shown;
}

QFrame* divider() {
  auto* line = new QFrame;
  line->setFixedHeight(1);
  AppTheme::setThemedStyleSheet(line, QStringLiteral("background: @divider;"));
  return line;
}

// The title takes all the spare width, so whatever a caller adds to the returned row ends up at
// its right edge, as the state in sriCard does.
QHBoxLayout* heading(char16_t icon, ColorRole colour, const QString& title) {
  auto* row = new QHBoxLayout;
  row->addWidget(badge(icon, colour));
  row->addWidget(wrapped(textLabel(title, {.style = TextStyle::emphasis, .weight = TextWeight::bold})), 1);
  return row;
}

// A label (4 parts) and its value (6 parts, right-aligned, selectable).
QHBoxLayout* valueRow(const QString& name, const QString& value, const QString& empty = {}) {
  auto* row = new QHBoxLayout;
  row->addWidget(wrapped(textLabel(name, kMuted)), 4);
  // A value of up to 24 characters breaks at its spaces as usual; from 25 on it may break
  // anywhere. An empty value shows the fallback, which is blank unless the caller gives one.
  QLabel* shown = wrapped(textLabel(value.isEmpty()     ? empty
                                    : value.size() > 24 ? breakable(value)
                                                        : value,
                                    {.style = TextStyle::note, .weight = TextWeight::bold}));
  shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(shown, 6);
  return row;
}

// The flag total adds a rule, the amount and its badge at the right. build sets it on the desktop;
// in the narrow form the amount appears in the summary card alone.
QWidget* overview(const ElectronicDocument& document, const std::function<QString(QString)>& money, bool total) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DocOverview"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(18, 16, 18, 16);
  auto* circle = badge(MaterialIcons::business, ColorRole::accentText, 44, true);
  row->addWidget(circle);
  auto* who = new QVBoxLayout;
  who->addWidget(wrapped(textLabel(document.partyName, {.style = TextStyle::subtitle})));
  who->addWidget(wrapped(textLabel(document.partyIdentification, kMuted)));
  // The e-mail's line is left out when empty, while the name and the identification keep theirs.
  if (!document.partyEmail.isEmpty()) {
    who->addWidget(wrapped(textLabel(document.partyEmail, kMuted)));
  }
  row->addLayout(who, 1);
  if (total) {
    auto* line = new QFrame;
    line->setFixedWidth(1);
    AppTheme::setThemedStyleSheet(line, QStringLiteral("background: @divider;"));
    row->addWidget(line);
    auto* amount = new QVBoxLayout;
    QLabel* value = wrapped(
        textLabel(amountOrMissing(document.totalValue, money), {.style = TextStyle::headline, .weight = TextWeight::heavy}));
    // The document's total, between the scale's headline and display.
    QFont totalFont = value->font();
    // Changing a copy of the label's own font keeps its family and weight, and just the size
    // differs.
    totalFont.setPixelSize(24);
    value->setFont(totalFont);
    value->setObjectName(QStringLiteral("DocOverviewTotal"));
    amount->addWidget(value, 0, Qt::AlignRight);
    amount->addWidget(wrapped(textLabel(QStringLiteral("Total"), kMuted)), 0, Qt::AlignRight);
    row->addLayout(amount);
    row->addWidget(badge(MaterialIcons::attachMoney, ColorRole::authorized, 36));
  }
  return frame;
}

// The line under the title joins the three parts of the number with dashes: "001", "002" and
// "000000123" read "001-002-000000123".
QWidget* header(ElectronicDocumentKind kind, const ElectronicDocument& document) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DesktopDocHeader"));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(18, 14, 18, 14);
  row->addWidget(badge(MaterialIcons::description, ColorRole::accentText, 40));
  auto* texts = new QVBoxLayout;
  QLabel* title = wrapped(textLabel(documentKindSingular(kind) + u' ' + document.number(), {.style = TextStyle::title}));
  title->setObjectName(QStringLiteral("DesktopDocHeaderTitle"));
  texts->addWidget(title);
  texts->addWidget(wrapped(textLabel(document.emissionDate + QStringLiteral("  ·  ") + document.establishmentCode +
                                         u'-' + document.emissionPointCode + u'-' + document.sequential,
                                     kMuted)));
  row->addLayout(texts, 1);
  row->addWidget(new DocumentStatusPill(document.status));
  return frame;
}

// A row's icon, title, subtitle and amount.
struct RowTexts {
  char16_t icon;
  QString title;
  QString subtitle;
  QString amount;
};

// The title falls back from the description to the code and then to a fixed word, so a row is
// never without one. The unit price has its own formatter; the discount and the total go through
// money.
RowTexts rowTexts(const DocumentDetailLine& line, const std::function<QString(QString)>& money) {
  QString title = line.description;
  if (title.isEmpty()) title = line.code;
  if (title.isEmpty()) title = QStringLiteral("Detalle");
  QString subtitle = QStringLiteral("Cantidad: ") + orMissing(line.quantity) + QStringLiteral(" · Precio: ") +
                     amountOrMissing(line.unitPrice, documentUnitPrice);
  // An empty discount or the exact text "0" is left out; any other text is formatted and shown.
  if (!line.discount.isEmpty() && line.discount != QLatin1String("0")) {
    subtitle += QStringLiteral(" · Descuento: ") + money(line.discount);
  }
  return {MaterialIcons::inventory2, title, subtitle, amountOrMissing(line.total, money)};
}

// The rate is shown as it was sent, with a percent sign: "1.75" reads "1.75%". A blank one becomes
// the dash, without the sign.
RowTexts rowTexts(const DocumentDetailRetention& retention, const std::function<QString(QString)>& money) {
  return {MaterialIcons::percent, QStringLiteral("Retención ") + retention.retentionCode,
          QStringLiteral("Base: ") + amountOrMissing(retention.base, money) + QStringLiteral(" · Porcentaje: ") +
              (retention.rate.trimmed().isEmpty() ? orMissing(retention.rate) : retention.rate + u'%'),
          amountOrMissing(retention.total, money)};
}

// Works from finished texts alone, and so serves product lines and withholdings alike. The middle
// column takes the spare width, which keeps the amount at the right.
QWidget* productRow(const RowTexts& texts) {
  auto* widget = new QWidget;
  widget->setObjectName(QStringLiteral("DocProductRow"));
  widget->setMinimumHeight(58);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(0, 6, 0, 6);
  row->addWidget(badge(texts.icon, ColorRole::accentText, 36));
  auto* column = new QVBoxLayout;
  QLabel* titleLabel = wrapped(textLabel(texts.title, {.weight = TextWeight::bold}));
  titleLabel->setObjectName(QStringLiteral("DocProductRowTitle"));
  column->addWidget(titleLabel);
  QLabel* subtitleLabel = wrapped(textLabel(texts.subtitle, kMuted));
  subtitleLabel->setObjectName(QStringLiteral("DocProductRowSubtitle"));
  column->addWidget(subtitleLabel);
  row->addLayout(column, 1);
  row->addWidget(wrapped(textLabel(texts.amount, {.weight = TextWeight::bold})));
  return widget;
}

// The row's type picks the rowTexts overload. A further row type needs an overload of its own,
// declared above this template.
template <typename Row>
QWidget* listCard(const QString& title, char16_t icon, const QList<Row>& rows,
                  const std::function<QString(QString)>& money) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DocListCard"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(18, 14, 18, 10);
  column->addLayout(heading(icon, ColorRole::accentText, title));
  column->addWidget(divider());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    column->addWidget(productRow(rowTexts(rows[i], money)));
    // Lines stand between rows and not after the last: three rows get two.
    if (i + 1 < rows.size()) {
      auto* indented = new QHBoxLayout;
      indented->setContentsMargins(68, 0, 0, 0);
      indented->addWidget(divider());
      column->addLayout(indented);
    }
  }
  return frame;
}

// No fallback is given to valueRow here, so a missing value leaves the space beside its label
// blank.
QWidget* transportCard(const DocumentDetailTransport& transport) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DocTransportCard"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(18, 14, 18, 14);
  column->addLayout(heading(MaterialIcons::localShipping, ColorRole::authorized, QStringLiteral("Transporte")));
  column->addLayout(valueRow(QStringLiteral("Transportista"), transport.carrierName));
  column->addLayout(valueRow(QStringLiteral("Placa"), transport.plate));
  column->addLayout(valueRow(QStringLiteral("Ruta"), transport.route));
  column->addLayout(valueRow(QStringLiteral("Destino"), transport.destinationAddress));
  return frame;
}

QWidget* summary(const ElectronicDocument& document, const std::function<QString(QString)>& money) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DocSummary"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(18, 14, 18, 14);
  column->addLayout(heading(kChart, ColorRole::accentText, QStringLiteral("Resumen de totales")));
  column->addWidget(divider());
  // Formatted once for both places below, so the row and the band show the same text.
  const QString total = amountOrMissing(document.totalValue, money);
  column->addLayout(valueRow(QStringLiteral("Total del comprobante"), total));
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("DocSummaryBand"));
  AppTheme::setThemedStyleSheet(band, QStringLiteral("#DocSummaryBand { background: @accentFaint; border-radius: 12px; }"));
  auto* bandRow = new QHBoxLayout(band);
  bandRow->addWidget(
      wrapped(textLabel(QStringLiteral("Total"), {.style = TextStyle::emphasis, .weight = TextWeight::bold})), 1);
  QLabel* big = wrapped(textLabel(total, {.style = TextStyle::headline, .weight = TextWeight::heavy}));
  bandRow->addWidget(big);
  column->addWidget(band);
  return frame;
}

// Whether the document is authorised decides the dot, the state and the wording, so the retry
// button speaks either of delivery or of the SRI. The action behind it is onRetry in both cases.
QWidget* sriCard(const ElectronicDocument& document, const DocumentDetailInputs& inputs) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DocSriCard"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(18, 14, 18, 14);
  const bool authorized = document.authorized();
  QHBoxLayout* top = heading(MaterialIcons::checkCircle, ColorRole::authorized, QStringLiteral("Estado SRI"));
  auto* dot = new QLabel(QStringLiteral("●"));
  setTextRole(dot, authorized ? TextRole::authorized : TextRole::pending);
  top->addWidget(dot);
  top->addWidget(new QLabel(authorized ? QStringLiteral("Autorizado") : QStringLiteral("Pendiente")));
  column->addLayout(top);
  column->addWidget(divider());
  auto* pillRow = new QHBoxLayout;
  pillRow->addWidget(new DocumentStatusPill(document.status));
  pillRow->addStretch(1);
  pillRow->addWidget(
      wrapped(textLabel(authorized ? QStringLiteral("Envío pendiente") : QStringLiteral("Procesando SRI"), kMuted)));
  column->addLayout(pillRow);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  auto* retry = new QPushButton(MaterialIcons::icon(MaterialIcons::sync, ColorRole::accentText),
                                authorized ? QStringLiteral("Reintentar entrega") : QStringLiteral("Reintentar SRI"));
  retry->setObjectName(QStringLiteral("DocSriRetry"));
  retry->setProperty("variant", "outlined");
  // Busy disables it too: a second press while one retry runs sends nothing.
  retry->setEnabled(!inputs.busy);
  // The action is copied into the handler, which therefore does not depend on the inputs it came
  // from. It is called without a test for empty, so onRetry has to be set, and onSriHistory below
  // likewise.
  QObject::connect(retry, &QPushButton::clicked, retry, [action = inputs.onRetry] { action(); });
  auto* history =
      new QPushButton(MaterialIcons::icon(MaterialIcons::history, ColorRole::accentText), QStringLiteral("Historial SRI"));
  history->setObjectName(QStringLiteral("DocSriHistory"));
  history->setProperty("variant", "outlined");
  history->setEnabled(!inputs.busy);
  QObject::connect(history, &QPushButton::clicked, history, [action = inputs.onSriHistory] { action(); });
  buttons->addWidget(retry, 1);
  buttons->addWidget(history, 1);
  column->addLayout(buttons);
  return frame;
}

QWidget* fiscalCard(const ElectronicDocument& document) {
  QFrame* frame = card();
  frame->setObjectName(QStringLiteral("DocFiscalCard"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(18, 14, 18, 14);
  column->addLayout(heading(MaterialIcons::description, ColorRole::accentText, QStringLiteral("Información del comprobante")));
  column->addWidget(divider());
  // Shown in place of each empty value in the four rows that follow.
  const QString none = QStringLiteral("No registrado");
  column->addLayout(valueRow(QStringLiteral("Fecha de emisión"), document.emissionDate, none));
  column->addLayout(valueRow(QStringLiteral("Autorización"), document.authNumber, none));
  column->addLayout(valueRow(QStringLiteral("Motivo"), document.reason, none));
  column->addLayout(valueRow(QStringLiteral("Forma de pago"), document.paymentMethod, none));
  column->addWidget(wrapped(textLabel(QStringLiteral("Clave de acceso"), kMuted)));
  auto* key = new QLabel(document.accessKey);
  key->setObjectName(QStringLiteral("DocFiscalAccessKey"));
  QFont mono = textFont(TextStyle::caption, std::nullopt, QFont(QStringLiteral("monospace")));
  // Where no font family has the name asked for, the hint makes Qt look for one of fixed pitch.
  mono.setStyleHint(QFont::Monospace);
  key->setFont(mono);
  key->setWordWrap(true);
  key->setTextInteractionFlags(Qt::TextSelectableByMouse);
  key->setMinimumHeight(32);
  AppTheme::setThemedStyleSheet(key, QStringLiteral("QLabel { background: @surfaceLow; border-radius: 8px; padding: 8px; }"));
  key->setText(breakable(document.accessKey));
  column->addWidget(key);
  // Beside a taller column this card is stretched; the spare height gathers here and the rows stay
  // together at the top.
  column->addStretch(1);
  return frame;
}

}  // namespace

// The sheet is made with panel_ as its parent. Members are initialised in the order of their
// declaration in the class, so panel_ has to be declared before panelSheet_ there.
DocumentDetailLayout::DocumentDetailLayout(QWidget* parent)
    : QWidget(parent),
      progress_(LoadStateView::busyLine()),
      errorLine_(new QLabel),
      scroll_(new QScrollArea),
      panel_(new QWidget),
      panelSheet_(new QWidget(panel_)),
      viewer_(new DocumentViewer),
      panelWidth_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("DocumentDetailLayout"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(progress_);
  errorLine_->setObjectName(QStringLiteral("DocumentDetailError"));
  errorLine_->setWordWrap(true);
  errorLine_->setContentsMargins(12, 12, 12, 12);
  setTextColor(errorLine_, ColorRole::error);
  column->addWidget(errorLine_);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  scroll_->setObjectName(QStringLiteral("DocumentDetailScroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The labels in the cards wrap to the width at hand, so there is no sideways scrolling to offer.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->addWidget(scroll_, 1);
  panel_->setObjectName(QStringLiteral("DocumentPreviewPanel"));
  // The panel shows as much of its sheet as its moving width allows: the
  // sheet keeps the open width, so the document is not laid out again on
  // every step of the move.
  panel_->installEventFilter(this);
  // The sheet has a layout but the panel has none. A layout on the panel would force the sheet to
  // the panel's width, and the sheet must be able to stay wider than it during a move.
  auto* panelRow = new QHBoxLayout(panelSheet_);
  panelRow->setContentsMargins(0, 0, 0, 0);
  panelRow->setSpacing(0);
  auto* line = new QFrame;
  line->setFixedWidth(1);
  AppTheme::setThemedStyleSheet(line, QStringLiteral("background: @divider;"));
  panelRow->addWidget(line);
  panelRow->addWidget(viewer_, 1);
  row->addWidget(panel_);
  column->addLayout(row, 1);
  // Shown only when a document asks for them.
  progress_->hide();
  errorLine_->hide();
  panel_->hide();
  panelWidth_->setDuration(kPanelMoveMs);
  panelWidth_->setEasingCurve(QEasingCurve::OutCubic);
  connect(panelWidth_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    // New end points given to a stopped move report its old end: only a running move counts.
    if (!isPanelMoving()) return;
    // Each step changes the room left for the cards, so the lower block may switch its direction
    // in the middle of a move.
    panel_->setFixedWidth(value.toInt());
    placeLowerBlock();
  });
  // A closing panel stays visible until its slide has ended and is hidden here. Stopping an
  // animation early does not emit finished, so a move that setPanelOpen cuts short does not come
  // through here.
  connect(panelWidth_, &QVariantAnimation::finished, this, [this] {
    if (!panelOpen_) panel_->hide();
    placeLowerBlock();
  });
}

bool DocumentDetailLayout::isPanelMoving() const { return panelWidth_->state() == QAbstractAnimation::Running; }

// Opens or closes the panel, with a slide where one can be seen. show and resizeEvent call it
// again and again with the state it already has; that case starts no new move, it only fits the
// width to the present size.
void DocumentDetailLayout::setPanelOpen(bool open) {
  const int target = open ? panelWidth(width()) : 0;
  if (open == panelOpen_) {
    if (isPanelMoving()) {
      // A move under way goes on and ends at the new width. When closing, the target is 0 as
      // before.
      panelWidth_->setEndValue(target);
    } else if (open) {
      panel_->setFixedWidth(target);
    }
    return;
  }
  panelOpen_ = open;
  // Gives the sheet its full open width before the panel starts to grow.
  if (open) placePanelSheet();
  // With reduced motion, or while this widget is not on screen, the panel jumps to its end state.
  // As stop does not emit finished, the visibility is set here. The lower block is left to the
  // callers, which both place it afterwards.
  if (interfaceMotionReduced() || !isVisible()) {
    panelWidth_->stop();
    panel_->setFixedWidth(target);
    panel_->setVisible(open);
    return;
  }
  // From wherever a move under way has got to.
  const int from = panel_->isVisible() ? panel_->width() : 0;
  // Stopped before the new end points are set, so the handler of valueChanged ignores what they
  // report. Reopening a panel that had shrunk to 200 pixels starts at 200, without a jump.
  panelWidth_->stop();
  // Fixed before the panel is shown, or it could appear first at its former width.
  panel_->setFixedWidth(from);
  panel_->show();
  panelWidth_->setStartValue(from);
  panelWidth_->setEndValue(target);
  panelWidth_->start();
}

void DocumentDetailLayout::placePanelSheet() {
  // Pinned to the panel's right edge, it slides in from the side as the panel widens.
  const int sheetWidth = panelWidth(width());
  // While the panel is narrower than its sheet, x is negative: a panel of 200 with a sheet of 480
  // puts it at -280, and the sheet's right 200 pixels show.
  panelSheet_->setGeometry(panel_->width() - sheetWidth, 0, sheetWidth, panel_->height());
}

// Keeps the sheet in place whenever the panel changes its size, in width or in height. The event
// is passed on, so the panel still handles it.
bool DocumentDetailLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Resize) placePanelSheet();
  return QWidget::eventFilter(watched, event);
}

// 46 percent of the layout's width, held between 480 and 760: 1000 gives 460 and so 480, 1400
// gives 644, 2000 gives 920 and so 760.
int DocumentDetailLayout::panelWidth(int available) {
  return std::clamp(int(available * 0.46), 480, 760);
}

// Takes a whole new state each time. The inputs are stored first because build reads them from
// inputs_, and the panel is set before build because placeLowerBlock, called at the end of it,
// measures the panel.
void DocumentDetailLayout::show(DocumentDetailInputs inputs) {
  inputs_ = std::move(inputs);
  const bool desktop = inputs_.desktop;
  progress_->setVisible(desktop && inputs_.busy);
  errorLine_->setVisible(desktop && inputs_.error.has_value());
  errorLine_->setText(inputs_.error.value_or(QString()));
  // The panel belongs to the desktop form and opens when a format is selected. Calling show with
  // no selected format closes it.
  const bool open = desktop && !inputs_.selectedFormat.isEmpty();
  setPanelOpen(open);
  // The viewer is not touched when the panel closes, so it slides away with its last content still
  // in it.
  if (open) {
    const bool pdf = inputs_.selectedFormat == QLatin1String("PDF");
    const ElectronicDocument& document = inputs_.document;
    // Any format but PDF is handled as XML, both in the switch between formats and in the choice
    // of the save and share actions; XML gets no print action. Busy counts as loading only while
    // there are no bytes, so a preview already shown is not replaced by a wait during another
    // action.
    viewer_->show({
        .format = inputs_.selectedFormat,
        .bytes = inputs_.previewBytes,
        .errorText = inputs_.previewError,
        .loading = inputs_.busy && !inputs_.previewBytes,
        .fileName = documentKindSingular(inputs_.kind) + u'-' + document.number(),
        .onFormatChange = [pdfAction = inputs_.onPdf, xmlAction = inputs_.onXml](
                              const QString& format) { format == QLatin1String("PDF") ? pdfAction() : xmlAction(); },
        .downloading = inputs_.busy,
        .sharing = inputs_.busy,
        .printing = inputs_.busy,
        .onDownload = pdf ? inputs_.onSavePdf : inputs_.onSaveXml,
        .onShare = pdf ? inputs_.onSharePdf : inputs_.onShareXml,
        .onPrint = pdf ? inputs_.onPrintRide : std::function<void()>(),
        .onClose = inputs_.onClosePreview,
        .menuActions =
            {ViewerAction{
                 .label = QStringLiteral("Correo"),
                 .icon = MaterialIcons::mail,
                 .action = [] {},
                 .children = {{QStringLiteral("Reenviar por correo"), MaterialIcons::send, inputs_.onResendEmail},
                              {QStringLiteral("Historial de correo"), MaterialIcons::history, inputs_.onEmailHistory},
                              {QStringLiteral("Cambiar correo"), MaterialIcons::edit, inputs_.onChangeRecipient}},
                 .hasChildren = true},
             ViewerAction{.label = document.authorized()
                                       ? QStringLiteral("Reintentar entrega")
                                       : QStringLiteral("Reintentar SRI"),
                          .icon = MaterialIcons::sync,
                          .action = inputs_.onRetry},
             ViewerAction{.label = QStringLiteral("Historial SRI"),
                          .icon = MaterialIcons::history,
                          .action = inputs_.onSriHistory}},
    });
  }
  build();
}

// Makes the whole content anew from inputs_. The pointers into the old cards are cleared first,
// because setWidget further down deletes those cards.
void DocumentDetailLayout::build() {
  // Read before the content is replaced and put back as the last step, so that an update does not
  // send the reader to the top.
  const int position = scroll_->verticalScrollBar()->value();
  tiles_.clear();
  mail_ = nullptr;
  lower_ = nullptr;
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("DocumentDetailContent"));
  // The 56 are the desktop's side margins, 28 + 28, so the cards themselves get at most 1080.
  // placeLowerBlock counts with the same two numbers.
  content->setMaximumWidth(1080 + 56);
  auto* column = new QVBoxLayout(content);
  const bool desktop = inputs_.desktop;
  if (desktop) {
    column->setContentsMargins(28, 24, 28, 40);
  } else {
    column->setContentsMargins(16, 16, 16, 32);
  }
  column->setSpacing(16);
  const ElectronicDocument& document = inputs_.document;
  column->addWidget(overview(document, inputs_.money, desktop));
  column->addWidget(header(inputs_.kind, document));
  const DocumentDetails& details = inputs_.details;
  // An empty list gets no card at all, here and for the withholdings; the transport card likewise
  // needs a transport.
  if (!details.lines.isEmpty()) {
    column->addWidget(listCard(QStringLiteral("Detalles (%1)").arg(details.lines.size()), MaterialIcons::inventory2,
                               details.lines, inputs_.money));
  }
  if (!details.retentions.isEmpty()) {
    column->addWidget(listCard(QStringLiteral("Retenciones (%1)").arg(details.retentions.size()),
                               MaterialIcons::percent, details.retentions, inputs_.money));
  }
  if (details.transport) column->addWidget(transportCard(*details.transport));
  column->addWidget(summary(document, inputs_.money));

  // Makes a tile and files it in tiles_ under its title. The title is copied out before the
  // settings are moved away. A title may be used once per build, as a second tile of that name
  // would take the first one's place in the map.
  const auto tile = [this](DocAttachmentTile::Settings settings) {
    const QString title = settings.title;
    auto* made = new DocAttachmentTile(std::move(settings));
    tiles_.insert(title, made);
    return made;
  };
  const bool idle = !inputs_.busy;
  if (desktop) {
    auto* attachments = new QHBoxLayout;
    attachments->setSpacing(8);
    attachments->addWidget(tile({.icon = MaterialIcons::pictureAsPdf,
                                 .accent = ColorRole::error,
                                 .title = QStringLiteral("RIDE PDF"),
                                 .subtitle = QStringLiteral("Ver en panel"),
                                 .trailingIcon = MaterialIcons::download,
                                 .onTap = inputs_.onPdf,
                                 .enabled = idle}));
    attachments->addWidget(tile({.icon = MaterialIcons::code,
                                 .accent = ColorRole::accentText,
                                 .title = QStringLiteral("XML"),
                                 .subtitle = QStringLiteral("Ver en panel"),
                                 .trailingIcon = MaterialIcons::download,
                                 .onTap = inputs_.onXml,
                                 .enabled = idle,
                                 .selected = inputs_.selectedFormat == QLatin1String("XML")}));
    // A plain QBoxLayout, because its direction can be changed later. The narrow form leaves
    // lower_ null, and placeLowerBlock then does nothing.
    lower_ = new QBoxLayout(QBoxLayout::LeftToRight);
    lower_->setSpacing(16);
    lower_->addWidget(fiscalCard(document), 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(sriCard(document, inputs_));
    right->addLayout(attachments);
    // Keeps the tiles right under the SRI card when the fiscal card beside them is taller.
    right->addStretch(1);
    lower_->addLayout(right, 1);
    column->addLayout(lower_);
  } else {
    column->addWidget(sriCard(document, inputs_));
    column->addWidget(fiscalCard(document));
    column->addSpacing(8);
    const bool authorized = document.authorized();
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    // The PDF needs an authorised document as well as an idle page; the XML tile beside it needs
    // only the idle page.
    first->addWidget(tile({.icon = MaterialIcons::pictureAsPdf,
                           .accent = ColorRole::error,
                           .title = QStringLiteral("RIDE PDF"),
                           .subtitle = QStringLiteral("Descargar"),
                           .trailingIcon = MaterialIcons::download,
                           .onTap = inputs_.onMobilePdf,
                           .enabled = idle && authorized}));
    first->addWidget(tile({.icon = MaterialIcons::code,
                           .accent = ColorRole::accentText,
                           .title = QStringLiteral("XML"),
                           .subtitle = QStringLiteral("Ver en panel"),
                           .trailingIcon = MaterialIcons::download,
                           .onTap = inputs_.onMobileXml,
                           .enabled = idle}));
    auto* second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(tile({.icon = MaterialIcons::print,
                            .accent = ColorRole::pending,
                            .title = QStringLiteral("Ticket"),
                            .subtitle = QStringLiteral("Imprimir"),
                            .trailingIcon = MaterialIcons::download,
                            .onTap = inputs_.onPrintTicket,
                            .enabled = idle}));
    // The "Correo" tile is the face of a menu that opens even while busy,
    // with every entry disabled then.
    mail_ = new QToolButton;
    mail_->setObjectName(QStringLiteral("DocMailMenuButton"));
    mail_->setToolTip(QStringLiteral("Correo"));
    mail_->setAutoRaise(true);
    // Only its face shows: the style's hover square (white in the dark theme) stays out.
    AppTheme::setThemedStyleSheet(mail_, QStringLiteral("QToolButton { background: transparent; border: none; }"));
    auto* face = tile({.icon = MaterialIcons::mail, .accent = ColorRole::authorized, .title = QStringLiteral("Correo"),
                       .subtitle = QStringLiteral("Enviar"), .trailingIcon = kUnfold, .onTap = {}});
    // Clicks pass through the tile to the button beneath it, which opens the menu. Otherwise the
    // tile would lie in their way.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button stays enabled during a busy spell, so the fading is what tells the user of it.
    if (!idle) {
      auto* dim = new QGraphicsOpacityEffect(face);
      dim->setOpacity(0.5);
      face->setGraphicsEffect(dim);
    }
    auto* faceRow = new QHBoxLayout(mail_);
    faceRow->setContentsMargins(0, 0, 0, 0);
    faceRow->addWidget(face);
    mail_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A QToolButton takes its size from its own icon and text, not from a layout put inside it, so
    // it has to be told the height of its face.
    mail_->setMinimumHeight(face->sizeHint().height());
    auto* menu = new AppMenu(mail_);
    // The action is copied into the menu entry and called without a test for empty, so each of the
    // three mail actions has to be set. A disabled entry is not triggered.
    const auto entry = [menu](const QString& text, const std::function<void()>& action, bool enabled) {
      QAction* item = menu->addAction(text);
      item->setEnabled(enabled);
      QObject::connect(item, &QAction::triggered, menu, [action] { action(); });
    };
    // Sending again also needs an authorised document; the history and the change of address do
    // not.
    entry(QStringLiteral("Reenviar por correo"), inputs_.onResendEmail, idle && authorized);
    entry(QStringLiteral("Historial de correo"), inputs_.onEmailHistory, idle);
    entry(QStringLiteral("Cambiar correo"), inputs_.onChangeRecipient, idle);
    mail_->setMenu(menu);
    // A plain press opens the menu at once; the button has no action of its own.
    mail_->setPopupMode(QToolButton::InstantPopup);
    second->addWidget(mail_);
    column->addLayout(first);
    column->addSpacing(2);
    column->addLayout(second);
  }
  column->addStretch(1);
  // The scroll area stretches its widget to the full width of the view. This holder takes that
  // stretching, so the content inside can stop at its maximum and sit in the middle.
  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(0, 0, 0, 0);
  // As wide as the room allows up to its maximum, centred beyond that.
  content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // With stretch 0 at the sides and 1 in the middle, the content is given the room first, and what
  // it cannot use is shared by the two sides.
  centre->addStretch(0);
  centre->addWidget(content, 1);
  centre->addStretch(0);
  // The scroll area takes over the new holder and deletes the former one with all its cards, tiles
  // and menu.
  scroll_->setWidget(holder);
  placeLowerBlock();
  scroll_->verticalScrollBar()->setValue(position);
}

// Chooses between two columns and one for the bottom cards. A layout of 1400 with its panel closed
// has min(1080, 1344) = 1080 for the content, so two columns; with the panel open at 644 it has
// 1400 - 644 - 56 = 700, below 820, so one.
void DocumentDetailLayout::placeLowerBlock() {
  if (!lower_) return;
  // The content's width is what the open panel leaves of the layout's.
  const int available = width() - (panel_->isVisibleTo(this) ? panel_->width() : 0);
  const int contentWidth = std::min(1080, available - 56);
  lower_->setDirection(contentWidth >= kTwoColumnsFrom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void DocumentDetailLayout::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The state is already open, so this only refits the width, or gives a running move its new end.
  if (panelOpen_) setPanelOpen(true);
  // Needed besides the event filter: during a move the panel may keep its width while the open
  // width, and with it the sheet's, has changed.
  placePanelSheet();
  placeLowerBlock();
}

}  // namespace tallora
