#include "features/pos/presentation/voice/invoice_voice_view.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/error_card.h"
#include "presentation/widgets/progress_ring.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {

InvoiceVoiceView::InvoiceVoiceView(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea(this)), words_(new QStackedWidget), recognized_(new QLabel),
      instruction_(new QLabel), label_(new QLabel), ring_(new ProgressRing(20, AppTheme::accent())),
      error_(new ErrorCard(QMargins(14, 12, 14, 12))) {
  setObjectName(QStringLiteral("InvoiceVoiceView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_);

  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* centring = new QHBoxLayout(content);
  centring->setContentsMargins(24, 24, 24, 24);
  auto* column = new QWidget;
  column->setMaximumWidth(680);
  centring->addWidget(column);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addStretch(1);

  orb_ = new QWidget;
  orb_->setObjectName(QStringLiteral("InvoiceVoiceOrb"));
  orb_->setFixedSize(210, 210);
  layout->addWidget(orb_, 0, Qt::AlignHCenter);
  layout->addSpacing(26);

  recognized_->setObjectName(QStringLiteral("InvoiceVoiceRecognizedText"));
  recognized_->setWordWrap(true);
  recognized_->setAlignment(Qt::AlignCenter);
  recognized_->setMaximumWidth(520);
  AppTheme::setThemedStyleSheet(
      recognized_, QStringLiteral("QLabel { color: @onSurface; font-size: 17px; font-weight: 600; padding: 14px 18px;"
                                  " border-radius: 18px; background: rgba(8, 102, 255, 0.10);"
                                  " border: 1px solid rgba(8, 102, 255, 0.22); }"));
  instruction_->setObjectName(QStringLiteral("InvoiceVoiceInstruction"));
  instruction_->setWordWrap(true);
  instruction_->setAlignment(Qt::AlignCenter);
  instruction_->setMaximumWidth(460);
  AppTheme::setThemedStyleSheet(instruction_,
                                QStringLiteral("QLabel { color: @onSurface; font-size: 17px; font-weight: 600; }"));
  auto* cardHolder = new QWidget;
  auto* cardRow = new QHBoxLayout(cardHolder);
  cardRow->setContentsMargins(0, 0, 0, 0);
  cardRow->addWidget(recognized_, 0, Qt::AlignHCenter);
  auto* instructionHolder = new QWidget;
  auto* instructionRow = new QHBoxLayout(instructionHolder);
  instructionRow->setContentsMargins(0, 0, 0, 0);
  instructionRow->addWidget(instruction_, 0, Qt::AlignHCenter);
  words_->addWidget(instructionHolder);
  words_->addWidget(cardHolder);
  words_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  layout->addWidget(words_);
  layout->addSpacing(26);

  wave_ = new QWidget;
  wave_->setObjectName(QStringLiteral("InvoiceVoiceWave"));
  wave_->setFixedHeight(54);
  layout->addWidget(wave_);
  layout->addSpacing(10);

  label_->setObjectName(QStringLiteral("InvoiceVoiceLabel"));
  label_->setAlignment(Qt::AlignCenter);
  AppTheme::setThemedStyleSheet(label_,
                                QStringLiteral("QLabel { color: @onSurfaceVariant; font-size: 13px; font-weight: 600; }"));
  layout->addWidget(label_);
  layout->addSpacing(20);
  layout->addWidget(ring_, 0, Qt::AlignHCenter);
  layout->addSpacing(22);
  error_->setObjectName(QStringLiteral("InvoiceVoiceError"));
  error_->setMaximumWidth(560);
  layout->addWidget(error_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  scroll_->setWidget(content);
  setValues({});
}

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

bool InvoiceVoiceView::showsProgress(const InvoiceVoiceViewValues& values) {
  return values.processing && !values.listening && !values.speaking;
}

void InvoiceVoiceView::setValues(const InvoiceVoiceViewValues& values) {
  values_ = values;
  const QString words = values.recognizedText.trimmed();
  if (!words.isEmpty()) {
    recognized_->setText(QStringLiteral("“%1”").arg(words));
    words_->setCurrentIndex(1);
  } else {
    instruction_->setText(instructionFor(values));
    words_->setCurrentIndex(0);
  }
  label_->setText(voiceLabelFor(values));
  ring_->setVisible(showsProgress(values));
  const QString error = values.errorMessage.value_or(QString()).trimmed();
  error_->setText(error);
  error_->setVisible(!error.isEmpty());
}

bool InvoiceVoiceView::showsRecognizedText() const { return words_->currentIndex() == 1; }
QString InvoiceVoiceView::shownText() const { return showsRecognizedText() ? recognized_->text() : instruction_->text(); }
QString InvoiceVoiceView::voiceLabel() const { return label_->text(); }
bool InvoiceVoiceView::showsProgressRing() const { return !ring_->isHidden(); }

std::optional<QString> InvoiceVoiceView::shownError() const {
  if (error_->isHidden()) return std::nullopt;
  return error_->text();
}

}  // namespace tallora
