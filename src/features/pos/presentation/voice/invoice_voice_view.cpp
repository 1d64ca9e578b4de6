/*
 * Builds the scrolling body of the voice sheet and redraws it from a single values struct. The
 * constructor stacks orb, words, answer, wave, label, progress ring and error card in one centred
 * column, then calls setValues once for the first state. From then on setValues is the path for
 * updates: static helpers turn the status and flags into texts and an orb state, and the widgets
 * are touched with the result. The orb and the wave are built on the same ticker and get the same
 * state. The getters at the end read the widgets back, so they report what is displayed rather
 * than what was last passed in.
 */
#include "features/pos/presentation/voice/invoice_voice_view.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/centred_wrapped_text.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/height_reveal.h"
#include "presentation/widgets/progress_ring.h"
#include "presentation/widgets/voice/assistant_voice_orb.h"
#include "presentation/widgets/voice/assistant_voice_wave.h"
#include "presentation/widgets/voice/voice_ticker.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

// The widest the heard words' bubble and the error card's message grow.
constexpr int kBubbleWidth = 520;
constexpr int kErrorTextWidth = 460;

}  // namespace

// Most child widgets are created without a parent; adding them to the layouts, and the content to
// the scroll area, gives them one, so Qt deletes them with this view.
InvoiceVoiceView::InvoiceVoiceView(QWidget* parent)
    : QWidget(parent), ticker_(new VoiceTicker(this)), scroll_(new QScrollArea(this)), words_(new QWidget), recognized_(new QLabel),
      instruction_(new QLabel), answer_(new QLabel), label_(new QLabel), ring_(new ProgressRing(20, AppTheme::accent())),
      error_(new ErrorCard(QMargins(14, 12, 14, 12))) {
  setObjectName(QStringLiteral("InvoiceVoiceView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_);
  // Where the sheet is shorter than its content, an error growing in at the
  // end is followed down, so it is read without scrolling.
  connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int bottom) {
    // The connection is made before errorReveal_ is assigned further down, hence the null check,
    // which needs the pointer to start out null. Without the isShown test, a long answer changing
    // the range would also pull the view to the bottom.
    if (errorReveal_ && errorReveal_->isShown()) scroll_->verticalScrollBar()->setValue(bottom);
  });

  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* centring = new QHBoxLayout(content);
  centring->setContentsMargins(24, 24, 24, 24);
  auto* column = new QWidget;
  // Past this width the column stops growing and the layout centres it: content 1000 wide leaves
  // 952 inside the margins, so 136 stays free on each side.
  column->setMaximumWidth(680);
  centring->addWidget(column);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // This stretch and its twin at the end share the spare height, which keeps the column vertically
  // centred when the sheet is taller than its content.
  layout->addStretch(1);

  orb_ = new AssistantVoiceOrb(ticker_);
  orb_->setObjectName(QStringLiteral("InvoiceVoiceOrb"));
  orb_->setOrbSize(210);
  // Sound levels reach only the wave in setValues; the orb stays at this 0 and changes by state
  // alone.
  orb_->setLevel(0);
  layout->addWidget(orb_, 0, Qt::AlignHCenter);
  layout->addSpacing(26);

  // The words and the instruction take turns in one place; the hidden one
  // takes no room, so the shown one alone sizes it.
  recognized_->setObjectName(QStringLiteral("InvoiceVoiceRecognizedText"));
  recognized_->setWordWrap(true);
  recognized_->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(
      recognized_, QStringLiteral("QLabel { color: @onSurface; padding: 14px 18px;"
                                  " border-radius: 18px; background: @accentSoft; border: 1px solid @accentSoft; }"));
  setTextStyle(recognized_, TextStyle::subtitle, TextWeight::semibold);
  recognized_->hide();
  instruction_->setObjectName(QStringLiteral("InvoiceVoiceInstruction"));
  instruction_->setWordWrap(true);
  instruction_->setAlignment(Qt::AlignCenter);
  instruction_->setMaximumWidth(460);
  setTextStyle(instruction_, TextStyle::subtitle, TextWeight::semibold);
  auto* wordsColumn = new QVBoxLayout(words_);
  wordsColumn->setContentsMargins(0, 0, 0, 0);
  wordsColumn->setSpacing(0);
  wordsColumn->addLayout(centredWrappedText(instruction_));
  wordsColumn->addLayout(centredWrappedText(recognized_));
  // Maximum keeps the block from growing past its size hint, so spare height goes to the stretches
  // and not between the words and the answer.
  words_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  layout->addWidget(words_);
  answer_->setObjectName(QStringLiteral("InvoiceVoiceAnswer"));
  answer_->setWordWrap(true);
  answer_->setAlignment(Qt::AlignCenter);
  answer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  AppTheme::setThemedStyleSheet(answer_, QStringLiteral("QLabel { color: @onSurfaceVariant; padding-top: 12px; }"));
  setTextStyle(answer_, TextStyle::emphasis, TextWeight::medium);
  layout->addWidget(answer_);
  layout->addSpacing(26);

  wave_ = new AssistantVoiceWave(ticker_);
  wave_->setObjectName(QStringLiteral("InvoiceVoiceWave"));
  wave_->setWaveHeight(54);
  wave_->setBarCount(27);
  layout->addWidget(wave_);
  layout->addSpacing(10);

  label_->setObjectName(QStringLiteral("InvoiceVoiceLabel"));
  label_->setAlignment(Qt::AlignCenter);
  setTextLook(label_, {.style = TextStyle::note, .weight = TextWeight::semibold, .color = ColorRole::onSurfaceVariant});
  layout->addWidget(label_);
  // The ring and the error card bring their gap above them: hidden, they
  // take no room; they grow into place and shrink away.
  ringHolder_ = new QWidget;
  auto* ringRow = new QHBoxLayout(ringHolder_);
  ringRow->setContentsMargins(0, 20, 0, 0);
  ringRow->addWidget(ring_, 0, Qt::AlignHCenter);
  layout->addWidget(ringHolder_);
  ringReveal_ = new HeightReveal(ringHolder_, 180);
  error_->setObjectName(QStringLiteral("InvoiceVoiceError"));
  errorHolder_ = new QWidget;
  auto* errorRow = new QVBoxLayout(errorHolder_);
  errorRow->setContentsMargins(0, 22, 0, 0);
  errorRow->addLayout(centredWrappedText(error_));
  layout->addWidget(errorHolder_);
  errorReveal_ = new HeightReveal(errorHolder_, 220);
  layout->addStretch(1);
  scroll_->setWidget(content);
  // Has to come last, since it writes to the labels and to both reveals created above.
  setValues({});
}

// An error or completed status wins over the flags. With status error and listening true this
// gives the retry text, while voiceLabelFor, which ignores the status, still says it is listening.
QString InvoiceVoiceView::instructionFor(const InvoiceVoiceViewValues& values) {
  if (values.status == InvoiceVoiceStatusType::error) return QStringLiteral("Puedes intentarlo nuevamente.");
  if (values.status == InvoiceVoiceStatusType::completed) return QStringLiteral("La operación se completó correctamente.");
  if (values.listening) return QStringLiteral("Dime qué deseas hacer.");
  if (values.speaking) return QStringLiteral("Escucha la respuesta del asistente.");
  if (values.processing) return QStringLiteral("Estoy procesando tu solicitud.");
  return QStringLiteral("Toca el micrófono y dime qué deseas hacer.");
}

QString InvoiceVoiceView::voiceLabelFor(const InvoiceVoiceViewValues& values) {
  if (values.listening) return QStringLiteral("Escuchando...");
  if (values.speaking) return QStringLiteral("Respondiendo...");
  if (values.processing) return QStringLiteral("Procesando tu solicitud...");
  return QStringLiteral("Toca el micrófono para hablar");
}

// Tests the flags in the same order as voiceLabelFor, listening first, then speaking, then
// processing, so orb, wave and label agree when several are set. Change the order in both
// together.
AssistantVoiceOrbState InvoiceVoiceView::orbStateFor(const InvoiceVoiceViewValues& values) {
  if (values.listening) return AssistantVoiceOrbState::listening;
  if (values.speaking) return AssistantVoiceOrbState::speaking;
  if (values.processing) return AssistantVoiceOrbState::processing;
  return AssistantVoiceOrbState::idle;
}

// True exactly when orbStateFor gives processing: a request still running while an answer is
// spoken shows no ring.
bool InvoiceVoiceView::showsProgress(const InvoiceVoiceViewValues& values) {
  return values.processing && !values.listening && !values.speaking;
}

// Can be called for every small change: texts are compared first, so a call that only moves the
// sound level from 0.2 to 0.4 starts no fade.
void InvoiceVoiceView::setValues(const InvoiceVoiceViewValues& values) {
  values_ = values;
  const AssistantVoiceOrbState orbState = orbStateFor(values);
  orb_->setState(orbState);
  wave_->setState(orbState);
  wave_->setLevel(values.soundLevel);

  const QString words = values.recognizedText.trimmed();
  const QString text = words.isEmpty() ? instructionFor(values) : QStringLiteral("“%1”").arg(words);
  QLabel* shown = words.isEmpty() ? instruction_ : recognized_;
  // The hidden test matters when the text is unchanged: after heard words are cleared, the
  // instruction may hold the same sentence as before and still has to be brought back. isHidden
  // reads the label's own flag, so it also works before the sheet is on screen.
  if (shown->isHidden() || shown->text() != text) {
    // The text is set before the bubble is measured, because the width is taken from the label
    // itself. The captures are copies, so the change does not depend on this call's locals.
    crossFadeChange(words_, 220, [this, shown, text] {
      shown->setText(text);
      // The bubble hugs words that fit on one line; longer ones wrap within
      // its limit, or within the room when that is narrower.
      if (shown == recognized_) recognized_->setMaximumWidth(std::min(kBubbleWidth, oneLineWidth(recognized_)));
      instruction_->setVisible(shown == instruction_);
      recognized_->setVisible(shown == recognized_);
    });
  }
  const QString answer = values.answer.trimmed();
  answer_->setText(answer);
  answer_->setVisible(!answer.isEmpty());
  const QString label = voiceLabelFor(values);
  if (label_->text() != label) crossFadeChange(label_, 180, [this, label] { label_->setText(label); });
  ringReveal_->setShown(showsProgress(values));
  // A missing message and one of only spaces both end up empty here and hide the card.
  const QString error = values.errorMessage.value_or(QString()).trimmed();
  // A card going away keeps its words while it shrinks.
  if (!error.isEmpty() && error_->text() != error) {
    error_->setText(error);
    // A short message stays on one line in a card no wider than it.
    error_->setMaximumWidth(error_->widthForText(std::min(kErrorTextWidth, oneLineWidth(error_->textLabel()))));
  }
  errorReveal_->setShown(!error.isEmpty());
}

QString InvoiceVoiceView::shownAnswer() const { return answer_->isHidden() ? QString() : answer_->text(); }

bool InvoiceVoiceView::showsRecognizedText() const { return !recognized_->isHidden(); }
QString InvoiceVoiceView::shownText() const { return showsRecognizedText() ? recognized_->text() : instruction_->text(); }
QString InvoiceVoiceView::voiceLabel() const { return label_->text(); }
bool InvoiceVoiceView::showsProgressRing() const { return ringReveal_->isShown(); }

// The card keeps its old text after it is dismissed, so the reveal, not the text, decides whether
// there is an error.
std::optional<QString> InvoiceVoiceView::shownError() const {
  if (!errorReveal_->isShown()) return std::nullopt;
  return error_->text();
}

}  // namespace tallora
