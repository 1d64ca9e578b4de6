/*
 * Builds and paints the bar above the conversation and keeps its texts, status colour and badge
 * rotation in step with what the sheet passes to setValues(). The status label and the processing
 * flag are stored, because restyle() works the chip's colour out of them again whenever the
 * palette changes. The badge reads its angle through a pointer to the header's own field, which
 * the endless rotation animation updates. Text changes go through a cross-fade, and only when
 * something really changed.
 */
#include "features/pos/presentation/voice/invoice_voice_header.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/elided_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

// The 40 × 40 accent disc with a white sparkle; it turns by the header's angle.
class IdentityBadge final : public QWidget {
 public:
  // The disc has radius 20. The outermost halo ring has radius 23 and sits 1 lower, so it just
  // fits the half height of 24.
  explicit IdentityBadge(const double* angle, QWidget* parent) : QWidget(parent), angle_(angle) { setFixedSize(48, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QColor accent = roleColor(ColorRole::accent, this);
    painter.setPen(Qt::NoPen);
    for (int ring = 3; ring >= 1; --ring) {
      painter.setBrush(withAlpha(accent, 0.07 / ring));
      painter.drawEllipse(centre + QPointF(0, 1), 20.0 + ring, 20.0 + ring);
    }
    // Only what follows turns. The halo is painted before the rotation, so its downward offset
    // stays put.
    painter.translate(centre);
    painter.rotate(*angle_);
    QLinearGradient fill(QPointF(-20, -20), QPointF(20, 20));
    fill.setColorAt(0, accent);
    fill.setColorAt(1, withAlpha(accent, 0.72));
    painter.setBrush(fill);
    painter.setPen(QPen(withAlpha(roleColor(ColorRole::onAccent, this), 0.6), 1));
    painter.drawEllipse(QPointF(0, 0), 20, 20);
    MaterialIcons::paint(painter, QRectF(-11, -11, 22, 22), MaterialIcons::autoAwesome, roleColor(ColorRole::onAccent, this));
  }

 private:
  const double* angle_;
};

// The chip's 6 × 6 dot, glowing when its style says so.
class ChipDot final : public QWidget {
 public:
  explicit ChipDot(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }
  // Until the first call the style holds an invalid colour; the header's constructor makes that
  // call through restyle().
  void setStyle(const InvoiceVoiceHeader::StatusStyle& style) {
    style_ = style;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    if (style_.glow) {
      for (int ring = 3; ring >= 1; --ring) {
        // The alpha falls outwards, from 0.14 for the inner ring to 0.07 for the outer one, and
        // the overlaps strengthen the middle.
        painter.setBrush(withAlpha(style_.colour, 0.28 / (ring + 1)));
        painter.drawEllipse(centre, 3.0 + ring * 1.5, 3.0 + ring * 1.5);
      }
    }
    painter.setBrush(style_.colour);
    painter.drawEllipse(centre, 3, 3);
  }

 private:
  InvoiceVoiceHeader::StatusStyle style_;
};

}  // namespace

// The labels and the close button are created without a parent and get one when the row layout
// takes them in. The badge only borrows the address of angle_, so that field must stay a member of
// the header.
InvoiceVoiceHeader::InvoiceVoiceHeader(QWidget* parent)
    : QWidget(parent), title_(new ElidedLabel), subtitle_(new QLabel), chipLabel_(new QLabel),
      close_(new QToolButton), rotation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("InvoiceVoiceHeader"));
  badge_ = new IdentityBadge(&angle_, this);
  chipDot_ = new ChipDot(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  row->addWidget(badge_);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_->setObjectName(QStringLiteral("InvoiceVoiceTitle"));
  setTextStyle(title_, TextStyle::subtitle);
  texts->addWidget(title_);
  auto* line = new QHBoxLayout;
  line->setSpacing(6);
  setTextLook(subtitle_, {.style = TextStyle::caption, .color = ColorRole::onSurfaceVariant});
  line->addWidget(subtitle_);
  auto* separator = new QLabel(QStringLiteral("•"));
  // A dot smaller than any text on the scale.
  QFont dot = separator->font();
  dot.setPixelSize(9);
  separator->setFont(dot);
  setTextColor(separator, ColorRole::outline);
  line->addWidget(separator);
  line->addWidget(chipDot_);
  line->addWidget(chipLabel_);
  setTextStyle(chipLabel_, TextStyle::caption, TextWeight::semibold);
  line->addStretch(1);
  texts->addLayout(line);
  // The texts take all the spare width, which keeps the close button at the right edge.
  row->addLayout(texts, 1);
  close_->setObjectName(QStringLiteral("InvoiceVoiceClose"));
  close_->setFixedSize(40, 40);
  close_->setAutoRaise(true);
  close_->setProperty("variant", "icon");
  close_->setCursor(Qt::PointingHandCursor);
  close_->setToolTip(QStringLiteral("Cerrar"));
  close_->setAccessibleName(QStringLiteral("Cerrar"));
  close_->setIconSize(QSize(22, 22));
  row->addWidget(close_);
  connect(close_, &QToolButton::clicked, this, &InvoiceVoiceHeader::closeRequested);

  // 0 and 360 degrees look the same, so each loop joins the next without a jump. A loop count of
  // -1 runs until stop() is called.
  rotation_->setStartValue(0.0);
  rotation_->setEndValue(360.0);
  rotation_->setDuration(kTurnMs);
  rotation_->setLoopCount(-1);
  connect(rotation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    angle_ = value.toDouble();
    badge_->update();
  });
  // Comes last because it needs the dot, the chip label and the close button to exist; it also
  // gives that button its first icon.
  restyle();
}

// Looks for word parts in the trimmed, lower-case label, and the order decides. "Completado" stays
// in the authorised colour even while processing is true, because it is tested first. "Listo"
// matches no word, so processing alone turns it to the glowing accent.
InvoiceVoiceHeader::StatusStyle InvoiceVoiceHeader::resolveStyle(const QString& label, bool processing,
                                                                 const AppThemeData& theme) {
  const QString text = label.trimmed().toLower();
  const auto has = [&text](const char* word) { return text.contains(QLatin1String(word)); };
  if (has("error") || has("problema")) return {roleColor(ColorRole::error, theme), false};
  if (has("completado") || has("generada")) return {roleColor(ColorRole::authorized, theme), false};
  if (has("escuchando") || has("hablando") || has("procesando") || has("generando") || processing) {
    return {roleColor(ColorRole::accent, theme), true};
  }
  return {withAlpha(roleColor(ColorRole::onSurface, theme), 0.48), false};
}

void InvoiceVoiceHeader::setValues(const QString& title, const QString& subtitle, const QString& statusLabel,
                                   bool processing) {
  title_->setFullText(title);
  // The sheet calls this on every render, also when just the sound level moved, so an unchanged
  // subtitle must not start another fade.
  if (subtitle != subtitle_->text()) {
    crossFadeChange(subtitle_, 180, [this, subtitle] { subtitle_->setText(subtitle); });
  }
  // Compared before the two fields are overwritten below; afterwards no difference would be left
  // to see.
  const bool chipChanges = statusLabel != status_ || processing != processing_;
  status_ = statusLabel;
  // The animation is touched only when the flag flips. Starting it on each call would throw the
  // badge back to its first angle.
  if (processing != processing_) {
    processing_ = processing;
    if (processing) {
      rotation_->start();
    } else {
      // Back upright when it stops.
      rotation_->stop();
      angle_ = 0;
      badge_->update();
    }
  }
  if (chipChanges) {
    crossFadeChange(chipLabel_, 180, [this] { restyle(); });
  } else {
    restyle();
  }
  // The labels take their new texts' widths now, not at the next layout
  // pass: a longer text fades in whole, and a picture taken meanwhile shows it.
  layout()->activate();
}

QString InvoiceVoiceHeader::title() const { return title_->fullText(); }
QString InvoiceVoiceHeader::subtitle() const { return subtitle_->text(); }
// Reads the stored value rather than the chip's text, which restyle() sets from it.
QString InvoiceVoiceHeader::statusLabel() const { return status_; }
bool InvoiceVoiceHeader::isBadgeTurning() const { return rotation_->state() == QAbstractAnimation::Running; }

InvoiceVoiceHeader::StatusStyle InvoiceVoiceHeader::statusStyle() const {
  return resolveStyle(status_, processing_, AppTheme::themeOf(this));
}

void InvoiceVoiceHeader::restyle() {
  const StatusStyle style = statusStyle();
  static_cast<ChipDot*>(chipDot_)->setStyle(style);
  chipLabel_->setText(status_);
  // The style sheet holds a fixed colour, so it does not follow a theme change by itself. That is
  // why changeEvent() runs restyle() again.
  chipLabel_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(style.colour)));
  close_->setIcon(MaterialIcons::icon(MaterialIcons::close, ColorRole::onSurface));
}

void InvoiceVoiceHeader::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void InvoiceVoiceHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), roleColor(ColorRole::pageBackground, this));
  // The divider fills the bar's last pixel row, painted over the background.
  painter.fillRect(QRect(0, height() - 1, width(), 1), roleColor(ColorRole::divider, this));
}

}  // namespace tallora
