/*
 * Lays out wrapping texts beside a switch, with the texts taking the spare width. The row keeps no
 * on/off state of its own: callers read, set and connect to the switch through toggle().
 */
#include "features/settings/presentation/widgets/settings_switch_row.h"

#include "features/settings/presentation/widgets/settings_switch.h"
#include "presentation/theme/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora {

SettingsSwitchRow::SettingsSwitchRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SettingsSwitchRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 8, 0, 8);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(title, this);
  setTextStyle(title_, TextStyle::emphasis, TextWeight::medium);
  title_->setWordWrap(true);
  texts->addWidget(title_);
  subtitle_ = new QLabel(subtitle, this);
  subtitle_->setProperty("textRole", "muted");
  subtitle_->setWordWrap(true);
  subtitle_->setVisible(!subtitle.isEmpty());
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  switch_ = new SettingsSwitch(this);
  // The switch paints no text, so assistive tools need the row's title as its name.
  switch_->setAccessibleName(title);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
}

QString SettingsSwitchRow::title() const { return title_->text(); }

// Overwrites the subtitle given at construction, which is not kept, so an empty note hides the
// line instead of bringing the old text back.
void SettingsSwitchRow::setNote(const QString& note) {
  subtitle_->setText(note);
  subtitle_->setVisible(!note.isEmpty());
}

}  // namespace tallora
