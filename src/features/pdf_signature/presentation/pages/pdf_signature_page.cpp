/*
 * Lets the user pick a PDF, watch it upload, place the signature box, confirm the signing and save
 * or share the result. The page draws from PdfSignatureNotifier's state: widgets call the
 * notifier, it publishes a new state, and render() picks one of three stacked views. Two flags
 * live in the page itself, whether a pick is running and whether the signed or the original copy
 * is shown, so code that changes them must render by hand. The provider is read at the first show,
 * not in the constructor. Picking and confirming are coroutines that hold the page by QPointer,
 * because it can be destroyed while they wait.
 */
#include "features/pdf_signature/presentation/pages/pdf_signature_page.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/pdf_signature/application/signed_pdf_transfer.h"
#include "features/pdf_signature/domain/entities/pdf_file_check.h"
#include "features/pdf_signature/presentation/providers/pdf_signature_providers.h"
#include "features/pdf_signature/presentation/widgets/desktop_signed_pdf_host.h"
#include "features/pdf_signature/presentation/widgets/pdf_sign_viewer.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_actions_sheet.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_title_actions.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_controls.h"
#include "features/pdf_signature/presentation/widgets/signed_file_actions.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/barrier_dialog.h"
#include "presentation/widgets/card_rows.h"
#include "presentation/widgets/file_picker_provider.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tallora {
namespace {

QWidget* pageHeader(QWidget* parent) {
  auto* header = new QWidget(parent);
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("Firmar PDF"), header);
  title->setProperty("textRole", "headline");
  QFont font = title->font();
  // Set in pixels on the label's own font, so the title's size does not depend on the screen's
  // point size.
  font.setPixelSize(24);
  font.setBold(true);
  title->setFont(font);
  auto* line = new QLabel(QStringLiteral("Firma documentos electrónicamente con tu certificado digital."), header);
  line->setProperty("textRole", "muted");
  line->setWordWrap(true);
  column->addWidget(title);
  column->addWidget(line);
  return header;
}

QLabel* iconLabel(char16_t glyph, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Drawn once at this size, in the colour passed when the label is built.
  label->setPixmap(MaterialIcons::icon(glyph, color).pixmap(size, size));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A column at most `maxWidth` wide, centred both ways in a scrolling page.
QWidget* centred(QWidget* content, int maxWidth, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  // The body grows to the viewport, which gives the stretches room to centre the content; content
  // taller than the viewport scrolls instead.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* grid = new QVBoxLayout(body);
  grid->setContentsMargins(24, 24, 24, 24);
  grid->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  content->setMaximumWidth(maxWidth);
  // The factor 100 against 1 on each side gives the content nearly all the width until it meets
  // its maximum. In a 1000 pixel viewport 952 remain inside the margins: the content stops at 560
  // and each side takes about 196.
  row->addWidget(content, 100);
  row->addStretch(1);
  grid->addLayout(row);
  grid->addStretch(1);
  scroll->setWidget(body);
  return scroll;
}

// Shows the sheet until it closes; nothing comes back from it.
QCoro::Task<> showSheet(QPointer<QWidget> context, AppBottomSheet::Builder builder) {
  // The parameters are taken by value because the coroutine's frame must own them while the sheet
  // is open. The context may already be gone by the time this starts.
  QWidget* host = context.data();
  if (!host) co_return;
  co_await AppBottomSheet::show(host, std::move(builder));
}

}  // namespace

PdfSignaturePage::PdfSignaturePage(QWidget* parent)
    : QWidget(parent), controls_(new PdfViewerControls(this)),
      narrowBar_(new AppMobileAppBar({.title = QStringLiteral("Firmar PDF")}, systemClock(), this)) {
  setObjectName(QStringLiteral("PdfSignaturePage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Narrow windows: the page's own bar with the compact toolbar; wide ones
  // carry the full toolbar in the title bar.
  AppMobileAppBar::declarePageBar(this, Breakpoints::kNarrowPage);
  // Stays hidden until applyWidth() finds the window narrow.
  narrowBar_->hide();
  layout->addWidget(narrowBar_);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);
  // The builders also set the members that render() and applyWidth() use without a null check,
  // such as the pick button, the error label and the signing column, so they must run before
  // either.
  idle_ = buildIdle();
  uploading_ = buildUploading();
  signing_ = buildSigning();
  stack_->addWidget(idle_);
  stack_->addWidget(uploading_);
  stack_->addWidget(signing_);
}

// Withdraws the actions this page registered under its own pointer in showEvent(), before that
// pointer goes stale.
PdfSignaturePage::~PdfSignaturePage() { clearPageActions(this); }

QWidget* PdfSignaturePage::buildIdle() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(20);
  column->addWidget(pageHeader(content));
  auto* card = new QFrame(content);
  card->setObjectName(QStringLiteral("PdfPickCard"));
  AppTheme::setThemedStyleSheet(card, QStringLiteral("#PdfPickCard { background: @surfaceLow; border: 1px dashed @outline; "
                                                     "border-radius: 16px; }"));
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(24, 28, 24, 28);
  inner->setSpacing(10);
  inner->addWidget(iconLabel(PdfSignatureGlyphs::pdf, 44, AppTheme::accent(), card));
  auto* title = new QLabel(QStringLiteral("Selecciona un documento PDF"), card);
  title->setAlignment(Qt::AlignCenter);
  setTextStyle(title, TextStyle::subtitle);
  inner->addWidget(title);
  auto* hint = new QLabel(QStringLiteral("Arrastra tu archivo aquí\no selecciónalo desde tu equipo"), card);
  hint->setAlignment(Qt::AlignCenter);
  hint->setProperty("textRole", "muted");
  inner->addWidget(hint);
  pickButton_ = new QPushButton(MaterialIcons::icon(PdfSignatureGlyphs::upload, ColorRole::onAccent), QStringLiteral("Seleccionar PDF"), card);
  pickButton_->setObjectName(QStringLiteral("PdfPickButton"));
  pickButton_->setProperty("variant", "filled");
  // A fixed size keeps the card from shifting when render() swaps the text for "Seleccionando...".
  pickButton_->setFixedSize(220, 52);
  // Runs detached because a slot cannot await; pickAndUpload() itself ignores a second call while
  // one is running.
  connect(pickButton_, &QPushButton::clicked, this, [this] { runDetached(pickAndUpload(this)); });
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(pickButton_);
  buttonRow->addStretch();
  inner->addLayout(buttonRow);
  auto* note = new QLabel(QStringLiteral("Solo archivos PDF"), card);
  note->setAlignment(Qt::AlignCenter);
  note->setProperty("textRole", "muted");
  inner->addWidget(note);
  idleError_ = new QLabel(card);
  idleError_->setObjectName(QStringLiteral("PdfIdleError"));
  idleError_->setAlignment(Qt::AlignCenter);
  idleError_->setWordWrap(true);
  idleError_->setProperty("textRole", "error");
  // Shown by render() only in the error phase and only with a message.
  idleError_->hide();
  inner->addWidget(idleError_);
  column->addWidget(card);
  return centred(content, 560, this);
}

QWidget* PdfSignaturePage::buildUploading() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setSpacing(20);
  column->addWidget(pageHeader(content));
  auto* ring = new ProgressRing(24, AppTheme::accent());
  auto* tile = new TaxpayerCompanyTile(PdfSignatureGlyphs::upload, ColorRole::accentText, QStringLiteral("Subiendo documento PDF"),
                                       QStringLiteral("Progreso 0% · Solo archivos PDF"), {.trailing = ring});
  // Kept so render() can rewrite the percentage in place; the wording there must stay the same as
  // in the line above.
  uploadValue_ = tile->valueLabel();
  column->addWidget(new TaxpayerCompanySection(QStringLiteral("DOCUMENTO PDF"), {tile}, content));
  return centred(content, 560, this);
}

QWidget* PdfSignaturePage::buildSigning() {
  auto* view = new QWidget(this);
  // Kept as a member because the viewer is inserted later, above the signed actions, and because
  // applyWidth() changes the top margin.
  signingColumn_ = new QVBoxLayout(view);
  signingColumn_->setContentsMargins(0, 0, 0, 0);
  signingColumn_->setSpacing(0);
  signedActions_ = new SignedFileActions([this] { share(); }, [this] { download(); }, view);
  signedActions_->setContentsMargins(24, 24, 24, 32);
  signingColumn_->addWidget(signedActions_);
  signedActions_->hide();
  return view;
}

void PdfSignaturePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page can be shown many times, but the provider is read and the toolbars are built once. When
  // no container is found nothing has been set up, so the next show tries again.
  if (subscription_.isActive()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  notifier_ = container->read(pdfSignatureProvider);
  PdfSignatureTitleActions::Actions actions{
      .pickNew = [this] { handlePickNew(); },
      .toggleView = [this] { handleToggleView(); },
      .sign = [this] { handleConfirmSign(); },
      .download = [this] { download(); },
      .share = [this] { share(); },
      .more = {},
  };
  // Gets a copy of the actions while `more` is still empty; `more` is filled in afterwards, so
  // only the compact toolbar opens the sheet.
  titleActions_ = new PdfSignatureTitleActions(notifier_, controls_, actions, false, this);
  titleActions_->hide();
  actions.more = [this] { openActionsSheet(); };
  compactActions_ = new PdfSignatureTitleActions(notifier_, controls_, std::move(actions), true, this);
  narrowBar_->setSettings({.title = QStringLiteral("Firmar PDF"),
                           .actions = {compactActions_},
                           .canPop = AppNavigator::canPopFrom(this),
                           .pop = AppNavigator::popFrom(this)});
  narrowBar_->setLocationPath(QStringLiteral("/pdf-signature"));
  subscription_ = container->listenState(
      pdfSignatureProvider,
      [this](const PdfSignatureState& previous, const PdfSignatureState& state) { render(previous, state); }, false);
  // Drawn against a default state, so what the provider already holds counts as new: a waiting
  // error is announced, and a document already signed opens on its signed copy.
  render(PdfSignatureState{}, notifier_->state());
  // Comes after render(), since it looks at which view is current and may draw the signing view
  // again.
  applyWidth();
  // After the first frame, while still on screen.
  QTimer::singleShot(0, this, [self = QPointer<PdfSignaturePage>(this)] {
    if (self && self->isVisible()) setPageActions(self, {self->titleActions_}, QStringLiteral("/pdf-signature"));
  });
}

void PdfSignaturePage::render(const PdfSignatureState& previous, const PdfSignatureState& state) {
  // Said once when it arrives: scrolling and other state changes keep the same error.
  if (state.errorMessage && !state.errorMessage->isEmpty() && state.errorMessage != previous.errorMessage) {
    snack(*state.errorMessage);
  }
  // Only the step into the signed phase turns the signed copy on. Later renders leave the flag
  // alone, so a user who went back to the original stays there.
  if (state.phase == PdfSignaturePhase::signed_ && previous.phase != PdfSignaturePhase::signed_) showSigned_ = true;
  // Follows the page's own flag, not the state, which is why pickAndUpload() calls render() when
  // it changes the flag.
  pickButton_->setEnabled(!picking_);
  pickButton_->setText(picking_ ? QStringLiteral("Seleccionando...") : QStringLiteral("Seleccionar PDF"));
  switch (state.phase) {
    case PdfSignaturePhase::idle:
    case PdfSignaturePhase::error:
      idleError_->setVisible(state.phase == PdfSignaturePhase::error && state.errorMessage);
      idleError_->setText(state.errorMessage.value_or(QString()));
      stack_->setCurrentWidget(idle_);
      break;
    case PdfSignaturePhase::uploading:
      // Rounded to a whole percent: 0.456 reads as 46%.
      uploadValue_->setText(QStringLiteral("Progreso %1% · Solo archivos PDF").arg(std::lround(state.uploadProgress * 100)));
      stack_->setCurrentWidget(uploading_);
      break;
    // Preview, signing and signed share one view, so the viewer survives the steps between them.
    default:
      renderSigning(state);
      stack_->setCurrentWidget(signing_);
      break;
  }
}

void PdfSignaturePage::renderSigning(const PdfSignatureState& state) {
  const bool isSigned = state.phase == PdfSignaturePhase::signed_;
  // Falls back to the original while there are no signed bytes. Both sides are members of `state`,
  // so the reference copies nothing and stays valid for this call.
  const std::optional<QByteArray>& shown = showSigned_ && state.signedBytes ? state.signedBytes : state.originalBytes;
  // Names the file on screen: document "abc" gives "abc-0" for the original and "abc-1" for the
  // signed copy. Page and box are left out on purpose. They change through the viewer's own
  // signals, and a key that followed them would delete the viewer while it is still emitting, and
  // lose the scroll position.
  const QString key = state.document ? state.document->documentId + u'-' + (showSigned_ ? u'1' : u'0') : QString();
  bool created = false;
  if (key != viewerKey_) {
    delete viewer_;
    viewer_ = nullptr;
    viewerKey_ = key;
    if (shown && state.document) {
      viewer_ = new PdfSignViewer(controls_, {.showThumbs = width() >= 900, .moveHereMenu = true}, signing_);
      viewer_->setBytes(*shown);
      created = true;
      connect(viewer_, &PdfSignViewer::pageChanged, this, [this](int page) {
        if (notifier_) notifier_->setCurrentPage(page);
      });
      connect(viewer_, &PdfSignViewer::placementChanged, this, [this](const SignaturePlacement& placement) {
        if (notifier_) notifier_->updatePlacement(placement);
      });
      // Takes the same path as a dragged box: sign() compares it with the last one sent and renews
      // the key if they differ.
      connect(viewer_, &PdfSignViewer::moveHere, this, [this](const SignaturePlacement& placement) {
        if (notifier_) notifier_->updatePlacement(placement);
      });
      // Index 0 puts it above the signed actions, and the stretch gives it the height they leave.
      signingColumn_->insertWidget(0, viewer_, 1);
    }
  }
  if (viewer_) {
    // Sent on every render, so the viewer follows the state. The page it reports comes back
    // unchanged, and setCurrentPage() publishes nothing for an equal page, which ends the round
    // trip.
    viewer_->setPage(state.currentPage);
    // Without a box the viewer gets the initial one for the current page. Once the document is
    // signed the box can no longer be edited, whatever placeMode says.
    viewer_->setPlacement(state.placement.value_or(SignaturePlacement::initial(state.currentPage)),
                          state.placeMode && !isSigned);
    viewer_->setMoveHereEnabled(!isSigned && state.placeMode && state.placement);
    // The signed file opens where its stamp is: at the top it may lie out of view.
    if (created && showSigned_ && state.signedBytes && state.placement) viewer_->revealPlacement();
  }
  // Needs both the signed phase and the bytes, on a page under 1000 pixels: shown at 950, hidden
  // at 1100.
  signedActions_->setVisible(isSigned && state.signedBytes && width() < 1000);
  signedActions_->setCompact(width() < Breakpoints::kNarrowPage);
}

// Measures the whole window, unlike the thumbnail and signed-action limits, which use the page's
// own width.
bool PdfSignaturePage::isNarrow() const { return window()->width() < Breakpoints::kNarrowPage; }

void PdfSignaturePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyWidth();
}

void PdfSignaturePage::applyWidth() {
  narrowBar_->setVisible(isNarrow());
  // Wide, the shell's translucent title bar lies over the page's top: the
  // pages and their rail start below it, so a fitted page is seen whole.
  signingColumn_->setContentsMargins(0, isNarrow() ? 0 : AppTitleBar::kHeight, 0, 0);
  if (viewer_) viewer_->setShowThumbs(width() >= 900);
  // The signed actions depend on the width too, so they are worked out again. Limited to the
  // signing view, because renderSigning() may create a viewer, which the other views have no use
  // for.
  if (notifier_ && stack_->currentWidget() == signing_) renderSigning(notifier_->state());
}

void PdfSignaturePage::openActionsSheet() {
  if (!notifier_) return;
  const std::shared_ptr<PdfSignatureNotifier> notifier = notifier_;
  const QPointer<PdfSignaturePage> self(this);
  // The sheet can outlast the page, so each button checks the page before calling the method. The
  // notifier is held by shared pointer for the same reason.
  const auto guarded = [self](void (PdfSignaturePage::*action)()) {
    return [self, action] {
      if (self) (self.data()->*action)();
    };
  };
  PdfSignatureActionsSheet::Actions actions{.pickNew = guarded(&PdfSignaturePage::handlePickNew),
                                            .toggleView = guarded(&PdfSignaturePage::handleToggleView),
                                            .share = guarded(&PdfSignaturePage::share),
                                            .download = guarded(&PdfSignaturePage::download)};
  AppBottomSheet::Builder builder = [notifier, actions]() -> QWidget* {
    return new PdfSignatureActionsSheet(notifier, actions);
  };
  runDetached(showSheet(this, std::move(builder)));
}

void PdfSignaturePage::snack(const QString& text) {
  // The current message goes first, so a new one takes its place at once.
  AppSnackBar::hideCurrent(this);
  AppSnackBar::show(this, {.message = text});
}

// The document on screen (and its signed copy) stays until another file is chosen.
void PdfSignaturePage::handlePickNew() { runDetached(pickAndUpload(this)); }

void PdfSignaturePage::handleToggleView() {
  // The flag is not part of the notifier's state, so no state change follows and the view is drawn
  // by hand. The flipped flag changes the viewer's key, which rebuilds the viewer with the other
  // file.
  showSigned_ = !showSigned_;
  if (notifier_) renderSigning(notifier_->state());
}

void PdfSignaturePage::handleConfirmSign() { runDetached(confirmAndSign(this)); }

// Picks a file and uploads it. The page comes as a QPointer, tested again after each await, while
// the notifier is held by shared pointer so the upload can finish without the page.
QCoro::Task<> PdfSignaturePage::pickAndUpload(QPointer<PdfSignaturePage> self) {
  if (!self || self->picking_) co_return;
  ProviderContainer* container = ProviderScope::maybeOf(self);
  if (!container) co_return;
  const std::shared_ptr<FilePicker> picker = container->read(filePickerProvider);
  const std::shared_ptr<PdfSignatureNotifier> notifier = container->read(pdfSignatureProvider);
  self->picking_ = true;
  // The same state goes in as previous and current: the button changes, but an error already
  // announced is not announced again.
  self->render(notifier->state(), notifier->state());
  const QString title = QStringLiteral("Seleccionar PDF");
  const QStringList extensions{QStringLiteral("pdf")};
  QWidget* parent = self.data();
  const std::optional<PickedFile> file = co_await picker->pickFile(parent, title, extensions);
  if (!self) co_return;
  // No file at all means the user cancelled: none of the branches run and only the button is
  // restored.
  if (file && (!file->bytes || file->bytes->isEmpty())) {
    self->snack(QStringLiteral("No se pudo leer el archivo PDF."));
  } else if (file && notifier->state().document && !PdfFileCheck::isPdf(*file->bytes)) {
    // The document on screen stays: the new file cannot replace it.
    self->snack(QStringLiteral("El archivo elegido no es un PDF. Elige un documento PDF."));
  } else if (file) {
    // Read from the bytes before the upload, for the warning afterwards. A file that is not a PDF
    // gets this far only when no document is held; uploadPickedPdf() then refuses it and its error
    // shows on the pick view.
    const bool alreadySigned = PdfFileCheck::isPdf(*file->bytes) && PdfFileCheck::hasSignature(*file->bytes);
    self->showSigned_ = false;
    // Must come before the upload: it leaves the uploading or signing phase, in which
    // uploadPickedPdf() would return at once, and makes any running flow drop its result.
    notifier->reset();
    co_await notifier->uploadPickedPdf(*file->bytes, file->name);
    // A document is there only if the upload succeeded, so a failed one shows its error without
    // this warning on top.
    if (self && alreadySigned && notifier->state().document) {
      self->snack(QStringLiteral("Este PDF ya tiene una firma electrónica. Si lo firmas, se añade otra firma y la "
                                 "anterior puede dejar de ser válida."));
    }
  }
  if (!self) co_return;
  self->picking_ = false;
  self->render(notifier->state(), notifier->state());
}

QCoro::Task<> PdfSignaturePage::confirmAndSign(QPointer<PdfSignaturePage> self) {
  // Without a box there is nothing to confirm; sign() checks the box itself, against the page
  // count, after the answer.
  if (!self || !self->notifier_ || !self->notifier_->state().placement) co_return;
  const std::shared_ptr<PdfSignatureNotifier> notifier = self->notifier_;
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("PdfSignConfirmPanel"));
  AppTheme::setThemedStyleSheet(panel, QStringLiteral("#PdfSignConfirmPanel { background: @surface; border-radius: 20px; }"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(16);
  column->addWidget(iconLabel(PdfSignatureGlyphs::draw, 36, AppTheme::accent(), panel));
  auto* question = new QLabel(QStringLiteral("¿Confirmar la firma del documento?"), panel);
  question->setAlignment(Qt::AlignCenter);
  question->setWordWrap(true);
  column->addWidget(question);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
  cancel->setProperty("variant", "outlined");
  auto* confirm = new QPushButton(QStringLiteral("Firmar"), panel);
  confirm->setObjectName(QStringLiteral("PdfSignConfirmButton"));
  confirm->setProperty("variant", "filled");
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);
  // Over the themed view that holds the page: the engine's window around it
  // carries no theme, and the question would open light on a dark app.
  auto* dialog = new BarrierDialog(OverlayHost::of(self), panel, true);
  dialog->setObjectName(QStringLiteral("PdfSignConfirmDialog"));
  dialog->setPanelSize(420);
  // Lives in the coroutine's frame, which stays in place while the dialog is awaited, so the
  // button's handler can hold it by reference. It starts false, so closing the dialog in any way
  // other than "Firmar" signs nothing.
  bool answer = false;
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, &answer] {
    answer = true;
    dialog->accept();
  });
  co_await openUntilClosed(dialog);
  // The page is checked as well: if it went away while the question was open, a yes no longer
  // counts.
  if (!answer || !self) co_return;
  co_await notifier->sign();
}

void PdfSignaturePage::download() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  // Does nothing until there are signed bytes, so a toolbar button pressed early has no effect.
  if (!container || !notifier_ || !notifier_->state().signedBytes) return;
  const PdfSignatureState& state = notifier_->state();
  auto host = std::make_shared<DesktopSignedPdfHost>(this, container->read(filePickerProvider));
  // The document's id and original file name go along with the bytes; without a document the id is
  // "firmado" and there is no name.
  runDetached(downloadSignedPdf(host, *state.signedBytes,
                                state.document ? state.document->documentId : QStringLiteral("firmado"),
                                state.document ? std::optional<QString>(state.document->originalFileName) : std::nullopt));
}

void PdfSignaturePage::share() {
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container || !notifier_ || !notifier_->state().signedBytes) return;
  const PdfSignatureState& state = notifier_->state();
  auto host = std::make_shared<DesktopSignedPdfHost>(this, container->read(filePickerProvider));
  // Follows download() in its checks and its fallback id, but passes no original file name.
  runDetached(shareSignedPdf(host, *state.signedBytes,
                             state.document ? state.document->documentId : QStringLiteral("firmado")));
}

}  // namespace tallora
