/*
 * Assembles the voice mode from a scroll area that holds the status, orb, text and wave, with the
 * controls fixed below it. Data flows down: setInputs stores a snapshot and refresh hands its
 * parts to the children. Gestures flow up: the controls' requests are passed on as the view's own
 * signals, without changing the snapshot. Sizes take a separate path, as applyLayout recomputes
 * them from the widget's current size on each resize. The orb and the wave are given the same
 * ticker.
 */
#include "features/assistant/presentation/voice/assistant_voice_view.h"

#include "features/assistant/presentation/state/assistant_state.h"
#include "features/assistant/presentation/voice/assistant_voice_controls.h"
#include "features/assistant/presentation/voice/assistant_voice_conversation_text.h"
#include "features/assistant/presentation/voice/assistant_voice_layout.h"
#include "features/assistant/presentation/voice/assistant_voice_slide_label.h"
#include "features/assistant/presentation/voice/assistant_voice_texts.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/voice/assistant_voice_orb.h"
#include "presentation/widgets/voice/assistant_voice_wave.h"
#include "presentation/widgets/voice/voice_ticker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>

#include <algorithm>
#include <QVBoxLayout>

#include <cmath>

namespace tallora {

using namespace Qt::StringLiterals;

AssistantVoiceOrbState assistantVoiceOrbStateOf(const AssistantState& state) {
  if (state.isListening) return AssistantVoiceOrbState::listening;
  if (state.isProcessing) return AssistantVoiceOrbState::processing;
  if (state.isSpeaking) return AssistantVoiceOrbState::speaking;
  return AssistantVoiceOrbState::idle;
}

AssistantVoiceViewInputs AssistantVoiceViewInputs::fromState(const AssistantState& state, double soundLevel,
                                                             bool pushToTalkHeld) {
  return AssistantVoiceViewInputs{
      .orbState = assistantVoiceOrbStateOf(state),
      .soundLevel = soundLevel,
      .recognizedText = state.recognizedText,
      .assistantMessage = state.assistantMessage,
      .enabled = !state.isInitializing,
      .pushToTalkHeld = pushToTalkHeld,
  };
}

namespace {

// Centres `widget` in a row of its own; it takes as much of the width as its
// maximum allows.
QHBoxLayout* centred(QWidget* widget) {
  // The factor 1000 against 1 and 1 gives the widget nearly the whole row until it reaches its
  // maximum width; the side stretches then share the rest. A 520 maximum in a 920 row leaves about
  // 200 on either side.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  row->addWidget(widget, 1000);
  row->addStretch(1);
  return row;
}

// Rounds to the nearest whole pixel, since layout margins and spacers take integers.
int px(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

AssistantVoiceView::AssistantVoiceView(QWidget* parent)
    : QWidget(parent), ticker_(new VoiceTicker(this)) {
  setObjectName(u"AssistantVoiceView"_s);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Lets the scroll area resize the column with its viewport, so the stretches inside the column
  // have spare height to share.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  scroll_->viewport()->setAutoFillBackground(false);

  // Created without a parent: setWidget() below hands its ownership to the scroll area.
  column_ = new QWidget;
  column_->setObjectName(u"AssistantVoiceColumn"_s);
  column_->setAutoFillBackground(false);
  status_ = new AssistantVoiceSlideLabel(0.15, 220, column_);
  status_->setObjectName(u"AssistantVoiceStatus"_s);
  setTextStyle(status_, TextStyle::emphasis);
  orb_ = new AssistantVoiceOrb(ticker_, column_);
  orb_->setObjectName(u"AssistantVoiceOrb"_s);
  text_ = new AssistantVoiceConversationText(column_);
  wave_ = new AssistantVoiceWave(ticker_, column_);
  wave_->setObjectName(u"AssistantVoiceWave"_s);
  // Under the scrolling column, not in it: a long spoken answer never
  // pushes the microphone out of view.
  controls_ = new AssistantVoiceControls(this);
  controls_->setObjectName(u"AssistantVoiceControls"_s);

  auto* layout = new QVBoxLayout(column_);
  layout->setSpacing(0);
  // Together with the equal stretch at the end, this centres the content vertically when there is
  // height to spare.
  layout->addStretch(1);
  layout->addWidget(status_);
  // The zero spacings are slots that applyLayout fills by index. Adding, removing or moving an
  // item in this layout means adapting the index formula there.
  layout->addSpacing(0);
  layout->addLayout(centred(orb_));
  layout->addSpacing(0);
  layout->addLayout(centred(text_));
  layout->addSpacing(0);
  layout->addLayout(centred(wave_));
  layout->addSpacing(0);
  layout->addStretch(1);
  scroll_->setWidget(column_);
  scroll_->viewport()->setAutoFillBackground(false);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // The stretch factor gives extra height to the scroll area, while the controls stay at the
  // bottom.
  outer->addWidget(scroll_, 1);
  outer->addWidget(controls_);

  connect(controls_, &AssistantVoiceControls::startRequested, this, &AssistantVoiceView::startPushToTalkRequested);
  connect(controls_, &AssistantVoiceControls::stopRequested, this, &AssistantVoiceView::stopPushToTalkRequested);
  connect(controls_, &AssistantVoiceControls::cancelRequested, this, &AssistantVoiceView::cancelPushToTalkRequested);
  connect(controls_, &AssistantVoiceControls::openChatRequested, this, &AssistantVoiceView::openChatRequested);

  applyLayout();
  refresh();
}

AssistantVoiceView::~AssistantVoiceView() = default;

void AssistantVoiceView::setInputs(const AssistantVoiceViewInputs& inputs) {
  inputs_ = inputs;
  refresh();
}

void AssistantVoiceView::refresh() {
  const AssistantVoiceViewInputs& inputs = inputs_;
  orb_->setState(inputs.orbState);
  orb_->setLevel(inputs.soundLevel);
  wave_->setState(inputs.orbState);
  wave_->setLevel(inputs.soundLevel);
  // The controls must get their inputs before flags() is read, as the flags also include a press
  // that the controls track themselves. Read earlier, they would describe the previous state and
  // the instruction could lag behind.
  controls_->setInputs(inputs.orbState, inputs.enabled, inputs.pushToTalkHeld);
  const bool active = controls_->flags().active;
  const AssistantVoiceTexts texts =
      AssistantVoiceTexts::of(inputs.orbState, inputs.recognizedText, inputs.assistantMessage, active);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const bool idle = inputs.orbState == AssistantVoiceOrbState::idle;
  status_->setText(texts.status,
                   idle ? roleColor(ColorRole::onSurfaceVariant, theme) : roleColor(ColorRole::accentText, theme),
                   QFont::DemiBold);
  // The state doubles as the fade key, so moving from listening to processing fades even if the
  // heard words stay the same.
  text_->setContent(texts.conversation, texts.isPlaceholder, static_cast<int>(inputs.orbState));
}

void AssistantVoiceView::changeEvent(QEvent* event) {
  // The status line's colour comes from the theme.
  if (event->type() == QEvent::PaletteChange) refresh();
  QWidget::changeEvent(event);
}

void AssistantVoiceView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyLayout();
}

void AssistantVoiceView::applyLayout() {
  // The sizes come from the whole view, controls included, not from the scroll area's viewport.
  const AssistantVoiceLayout layout = AssistantVoiceLayout::fromConstraints(width(), height());
  auto* box = static_cast<QVBoxLayout*>(column_->layout());
  box->setContentsMargins(px(layout.sideMargin), px(layout.topMargin), px(layout.sideMargin), 0);
  // The bottom margin belongs to the outer layout, which places it below the controls; the column
  // therefore has a bottom margin of 0.
  this->layout()->setContentsMargins(px(layout.sideMargin), 0, px(layout.sideMargin), px(layout.bottomMargin));
  // Items: stretch, status, gap, orb, gap, text, gap, wave, gap, stretch.
  const double gaps[] = {layout.gapStatusToOrb, layout.gapOrbToText, layout.gapTextToWave, layout.gapWaveToControls};
  for (int i = 0; i < 4; ++i) {
    // i = 0 to 3 reaches items 2, 4, 6 and 8. spacerItem() returns null for any other kind of
    // item, which is then left alone.
    if (QSpacerItem* spacer = box->itemAt(2 + 2 * i)->spacerItem()) {
      spacer->changeSize(0, px(gaps[i]), QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
  }
  // Adding the top margin back leaves the view's height less the bottom margin, and taking off the
  // controls gives the height of the scroll area. For a view 800 high and 500 wide with controls
  // 120 high: 756 + 22 - 120 = 658, the same as 800 - 22 - 120. The outer max keeps the result
  // from going negative in a very short view.
  column_->setMinimumHeight(
      std::max(0, px(layout.minimumHeight + layout.topMargin) - controls_->sizeHint().height()));
  orb_->setOrbSize(layout.orbSize);
  wave_->setWaveHeight(layout.waveHeight);
  wave_->setBarCount(layout.waveBarCount);
  wave_->setMaximumWidth(px(layout.waveMaxWidth));
  // QSpacerItem::changeSize() doesn't tell the layout about the change, so its cached geometry has
  // to be dropped for the new gaps to take effect.
  box->invalidate();
}

}  // namespace tallora
