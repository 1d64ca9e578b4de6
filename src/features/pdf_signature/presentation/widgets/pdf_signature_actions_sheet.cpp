/*
 * Builds the widgets of the sheet once and afterwards only shows, hides or updates them as the
 * signing state moves on. User input leaves through two routes: placing and signing go to the
 * shared notifier, while picking, sharing, downloading and switching the view go to the callbacks
 * of the owner. A change in the notifier comes back through its changed signal to render(), which
 * reads the whole state again, so the handlers need not adjust the tiles themselves. The
 * constructor must create every widget before its last step, because render() uses them without
 * null checks.
 */
#include "features/pdf_signature/presentation/widgets/pdf_signature_actions_sheet.h"

#include "core/async/detached.h"
#include "features/pdf_signature/presentation/widgets/pdf_placement_card.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "features/pdf_signature/presentation/widgets/signed_file_actions.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_bottom_sheet.h"
#include "presentation/widgets/assistant_background.h"
#include "presentation/widgets/swipe_to_confirm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {
namespace {

// A tile with a title, a line under it and a trailing part.
QFrame* tile(const QString& name, const QString& title, const QString& line, QWidget* trailing, QWidget* parent) {
  auto* frame = new QFrame(parent);
  // The name doubles as the id selector of the style below: "PdfSheetModeTile" gives
  // "#PdfSheetModeTile { ... }". This keeps the border and background on the frame; a bare
  // declaration would also reach the labels inside it.
  frame->setObjectName(name);
  AppTheme::setThemedStyleSheet(frame, QStringLiteral("#%1 { background: @surfaceLow; border: 1px solid @outlineVariant;"
                                                      " border-radius: 14px; }").arg(name));
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(14, 10, 14, 10);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* titleLabel = new QLabel(title, frame);
  setTextStyle(titleLabel, TextStyle::caption, TextWeight::bold);
  auto* lineLabel = new QLabel(line, frame);
  lineLabel->setProperty("textRole", "muted");
  texts->addWidget(titleLabel);
  texts->addWidget(lineLabel);
  // Stretch 1 hands all spare width to the texts, which pushes the trailing part to the right
  // edge. Adding that part to the row also reparents it to the frame, whatever parent it was
  // created with.
  row->addLayout(texts, 1);
  row->addWidget(trailing);
  return frame;
}

// Runs `action` on a click anywhere on the tile.
class TapFilter : public QObject {
 public:
  TapFilter(std::function<void()> action, QObject* parent) : QObject(parent), action_(std::move(action)) {}

 protected:
  // The release of the left button counts as the tap and is consumed here. Labels in the tile pass
  // their mouse events up to the frame, so one filter on the frame covers them too. Other buttons
  // and events continue to the base class.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // Calling an empty std::function throws, so a tile without an action swallows the tap
      // instead.
      if (action_) action_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

PdfSignatureActionsSheet::PdfSignatureActionsSheet(std::shared_ptr<PdfSignatureNotifier> notifier, Actions actions,
                                                   QWidget* parent)
    : QFrame(parent), notifier_(std::move(notifier)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("PdfSignatureActionsSheet"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* background = new AssistantBackground(1.0, this);
  background->setObjectName(QStringLiteral("PdfSignatureSheetBackground"));
  outer->addWidget(background);
  auto* column = new QVBoxLayout(background);
  column->setContentsMargins(20, 16, 20, 24);
  column->setSpacing(14);

  // The sheet's own grip is drawn by the bottom sheet above it.
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QStringLiteral("Configuración de firma"), background);
  setTextStyle(title, TextStyle::title);
  auto* pickNew = new QPushButton(MaterialIcons::icon(PdfSignatureGlyphs::swap, ColorRole::accentText),
                                  QStringLiteral("Cambiar documento"), background);
  pickNew->setObjectName(QStringLiteral("PdfSheetPickNew"));
  pickNew->setProperty("variant", "text");
  connect(pickNew, &QPushButton::clicked, this, [this] {
    // The callback is copied to the stack before the sheet closes, so nothing that belongs to the
    // sheet is read after close(). Closing comes first, so whatever the callback opens does not
    // start underneath an open sheet.
    const std::function<void()> pick = actions_.pickNew;
    AppBottomSheet::close(this);
    if (pick) pick();
  });
  // The title keeps its full length; the button beside it is what gives way.
  title->setMinimumWidth(title->sizeHint().width());
  // Maximum makes the size hint an upper bound: the button may shrink below it but does not grow
  // past it, and the stretch between the two takes the spare width.
  pickNew->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  header->addWidget(title);
  header->addStretch(1);
  header->addWidget(pickNew);
  column->addLayout(header);

  const auto share = actions_.share;
  // The card receives plain handlers instead of the notifier. Capturing `this` holds because the
  // card sits under the sheet in the widget tree and is destroyed with it.
  card_ = new PdfPlacementCard({.moveHere = [this] { notifier_->movePlacementToCurrentPage(); },
                                .sign = [this] { runDetached(notifier_->sign()); },
                                .share = share},
                               background);
  column->addWidget(card_);

  placeMode_ = new QCheckBox(background);
  placeMode_->setObjectName(QStringLiteral("PdfPlaceModeSwitch"));
  placeMode_->setProperty("switch", true);
  placeMode_->setAccessibleName(QStringLiteral("Modo colocación"));
  // Connected to clicked, not toggled: setChecked() in render() emits toggled but not clicked.
  // With toggled, drawing a new state would call togglePlaceMode() again and flip the mode back.
  connect(placeMode_, &QCheckBox::clicked, this, [this] { notifier_->togglePlaceMode(); });
  modeTile_ = tile(QStringLiteral("PdfSheetModeTile"), QStringLiteral("Modo colocación"),
                   QStringLiteral("Arrastra y redimensiona el recuadro"), placeMode_, background);
  column->addWidget(modeTile_);

  // Glyphs as text in a colour role: they take the theme of the sheet's window when shown.
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), background);
  chevron->setFont(MaterialIcons::font(22));
  setTextColor(chevron, ColorRole::onSurfaceVariant);
  viewTile_ = tile(QStringLiteral("PdfSheetViewTile"), QStringLiteral("Alternar vista"),
                   QStringLiteral("Original y documento firmado"), chevron, background);
  // The tile is a plain frame and not a button, so the cursor is what marks it as clickable. The
  // filter installed next is a child of the tile and is deleted with it.
  viewTile_->setCursor(Qt::PointingHandCursor);
  // The sheet stays open: the view behind it changes.
  viewTile_->installEventFilter(new TapFilter([this] { if (actions_.toggleView) actions_.toggleView(); }, viewTile_));
  column->addWidget(viewTile_);

  error_ = new QLabel(background);
  error_->setObjectName(QStringLiteral("PdfSheetError"));
  error_->setProperty("textRole", "error");
  // A long message wraps onto more lines instead of forcing the sheet wider.
  error_->setWordWrap(true);
  column->addWidget(error_);

  swipe_ = new SwipeToConfirm(QStringLiteral("Desliza para firmar"), PdfSignatureGlyphs::draw, background);
  connect(swipe_, &SwipeToConfirm::confirmed, this, [this] { runDetached(notifier_->sign()); });
  column->addWidget(swipe_);
  fileActions_ = new SignedFileActions(actions_.share, actions_.download, background);
  fileActions_->setCompact(true);
  column->addWidget(fileActions_);

  auto* note = new QHBoxLayout;
  note->setSpacing(8);
  auto* lock = new QLabel(MaterialIcons::glyph(PdfSignatureGlyphs::lock), background);
  lock->setFont(MaterialIcons::font(16));
  setTextColor(lock, ColorRole::onSurfaceVariant);
  auto* noteText = new QLabel(QStringLiteral("Tu certificado permanece protegido durante el proceso de firma."), background);
  noteText->setProperty("textRole", "muted");
  noteText->setWordWrap(true);
  note->addWidget(lock, 0, Qt::AlignTop);
  note->addWidget(noteText, 1);
  column->addLayout(note);

  // With the sheet as receiver the connection ends when the sheet is destroyed, even if other
  // holders keep the notifier alive. The signal reports later changes only, so the first drawing
  // is called by hand.
  connect(notifier_.get(), &StateNotifierBase::changed, this, &PdfSignatureActionsSheet::render);
  render();
}

// Derives everything from the current state and keeps nothing between calls, so repeated calls are
// harmless. Before signing the mode tile and the swipe are shown; in the signed_ phase the view
// tile replaces the first and the file buttons replace the second.
void PdfSignatureActionsSheet::render() {
  const PdfSignatureState& state = notifier_->state();
  const bool isSigned = state.phase == PdfSignaturePhase::signed_;
  card_->setState(state);
  modeTile_->setVisible(!isSigned);
  placeMode_->setChecked(state.placeMode);
  viewTile_->setVisible(isSigned);
  // A missing message and an empty one are treated alike: the label is hidden and takes no room in
  // the column.
  const QString message = state.errorMessage.value_or(QString());
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
  swipe_->setVisible(!isSigned);
  // The two arguments are never both true. With a placement and no signing under way they are true
  // and false; during signing they are false and true; with no placement both are false outside
  // signing.
  swipe_->setActive(state.phase != PdfSignaturePhase::signing && state.placement.has_value(),
                    state.phase == PdfSignaturePhase::signing);
  // The phase alone is not enough: sharing and downloading need the signed bytes, so the buttons
  // wait until both are there.
  fileActions_->setVisible(isSigned && state.signedBytes.has_value());
}

}  // namespace tallora
