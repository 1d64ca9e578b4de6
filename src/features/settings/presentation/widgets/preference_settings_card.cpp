/*
 * Builds the card shared by the notification, regional, security and privacy sections: two
 * switches, a drop-down and, for some, link rows. Only the first switch of the security section is
 * connected to stored data; the other switches are shown off and disabled. For that one,
 * showEvent() subscribes to the stored value, renderBiometric() draws it, and onBiometricToggle()
 * checks the device, asks for confirmation where needed, saves and invalidates the provider. That
 * last step is a coroutine, so it checks again after waiting whether the card and container still
 * exist.
 */
#include "features/settings/presentation/widgets/preference_settings_card.h"

#include "core/async/detached.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/security/biometric_enabled_provider.h"
#include "core/security/biometric_service.h"
#include "core/storage/preferences_service.h"
#include "core/storage/storage_providers.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/divider_line.h"
#include "features/settings/presentation/widgets/settings_switch.h"
#include "features/settings/presentation/widgets/settings_switch_row.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_snack_bar.h"
#include "presentation/widgets/biometric_prompt.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tallora {
namespace {

const QString kNotAvailable = QStringLiteral("No disponible todavía en este dispositivo.");
const QString kBiometricsUnavailable = QStringLiteral("La biometría no está disponible en este dispositivo.");

// Shown off and disabled, with the reason: it would act on nothing.
void markUnavailable(SettingsSwitchRow* row) {
  // The constructor starts both switches as on, so the mark has to be cleared as well as the
  // switch disabled.
  row->toggle()->setChecked(false);
  row->toggle()->setEnabled(false);
  row->setNote(kNotAvailable);
}

}  // namespace

PreferenceSettingsCard::PreferenceSettingsCard(SettingsSection section, QWidget* parent)
    : QWidget(parent), section_(section) {
  setObjectName(QStringLiteral("PreferenceSettingsCard"));
  const PreferenceTexts texts = preferenceTexts(section);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  first_ = new SettingsSwitchRow(texts.firstSwitch, QString(), this);
  // Only a starting position: the sections below either switch it off or, for security, let
  // renderBiometric() replace it with the stored value.
  first_->toggle()->setChecked(true);
  column->addWidget(first_);
  column->addWidget(dividerLine(this));
  second_ = new SettingsSwitchRow(texts.secondSwitch, QString(), this);
  second_->toggle()->setChecked(true);
  column->addWidget(second_);
  column->addWidget(dividerLine(this));

  auto* choice = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Preferencia"), this);
  setTextStyle(label, TextStyle::emphasis, TextWeight::medium);
  choice->addWidget(label, 1);
  preference_ = new QComboBox(this);
  preference_->setObjectName(QStringLiteral("ProductFormDropdownBox"));
  preference_->addItems(texts.options);
  // Selects the item with this exact text: the security section starts on "5 minutos", its second
  // option. A default missing from the options would leave the selection unchanged.
  preference_->setCurrentText(texts.defaultOption);
  choice->addWidget(preference_);
  column->addLayout(choice);

  if (section == SettingsSection::security) {
    markUnavailable(second_);
    // Listens to clicked, which setChecked() does not emit, so renderBiometric() cannot start
    // another change. The switch has already moved when this runs, so a refused change has to be
    // drawn back.
    connect(first_->toggle(), &QAbstractButton::clicked, this,
            [this](bool on) { runDetached(onBiometricToggle(on)); });
  } else if (section == SettingsSection::privacy) {
    markUnavailable(first_);
    markUnavailable(second_);
    // The cast relies on the combo box still having the model Qt gives it by default, a
    // QStandardItemModel. Setting another model on preference_ would break it.
    auto* model = static_cast<QStandardItemModel*>(preference_->model());
    // Found by its exact text, at index 2 in the privacy options. If the wording in
    // preferenceTexts() changed alone, indexOf() would give -1 and there would be no item to
    // disable.
    QStandardItem* erase = model->item(texts.options.indexOf(QStringLiteral("Eliminar datos")));
    erase->setEnabled(false);
    erase->setText(erase->text() + QStringLiteral(" (no disponible)"));
  } else {
    // Nothing stores or acts on the notification and regional choices yet.
    markUnavailable(first_);
    markUnavailable(second_);
    preference_->setEnabled(false);
    preference_->setToolTip(kNotAvailable);
  }
  if (section == SettingsSection::security) {
    // The lock's delay belongs to "Bloqueo automático", which is not available.
    preference_->setEnabled(false);
    preference_->setToolTip(kNotAvailable);
  }

  if (section == SettingsSection::notifications) {
    column->addWidget(dividerLine(this));
    // A null action makes linkRow() return a disabled row.
    column->addWidget(linkRow(QStringLiteral("Canales de alerta"), kNotAvailable, nullptr));
  } else if (section == SettingsSection::security) {
    column->addWidget(dividerLine(this));
    column->addWidget(linkRow(QStringLiteral("Cambiar contraseña"), QStringLiteral("Actualiza tu contraseña de acceso"), [this] {
      // The navigator is looked up at the click, not while building, when the card may not have a
      // parent yet. Without one the click does nothing.
      if (AppNavigator* navigator = AppNavigator::of(this)) navigator->pushNamed(QStringLiteral("change-password"));
    }));
    column->addWidget(dividerLine(this));
    column->addWidget(linkRow(QStringLiteral("Dispositivos y sesiones"), kNotAvailable, nullptr));
  }
}

// Builds a flat button whose labels form the row. An empty onTap gives a disabled row without a
// chevron. The button's own text stays empty, so the title is also kept in the "rowTitle"
// property, where extraRow() finds it.
QWidget* PreferenceSettingsCard::linkRow(const QString& title, const QString& subtitle, std::function<void()> onTap) {
  auto* row = new QPushButton(this);
  row->setObjectName(QStringLiteral("SettingsLinkRow"));
  row->setAccessibleName(title);
  row->setProperty("rowTitle", title);
  row->setCursor(Qt::PointingHandCursor);
  row->setFlat(true);
  row->setMinimumHeight(52);
  AppTheme::setThemedStyleSheet(row, QStringLiteral("QPushButton#SettingsLinkRow { background: transparent; border: none; }"
                                                    "QPushButton#SettingsLinkRow:hover { background: @accentFaint; }"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 6, 0, 6);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = new QLabel(title, row);
  setTextStyle(heading, TextStyle::emphasis, TextWeight::medium);
  texts->addWidget(heading);
  auto* muted = new QLabel(subtitle, row);
  muted->setWordWrap(true);
  muted->setProperty("textRole", "muted");
  texts->addWidget(muted);
  line->addLayout(texts, 1);
  auto* chevron = new QLabel(MaterialIcons::glyph(MaterialIcons::chevronRight), row);
  chevron->setFont(MaterialIcons::font(20));
  chevron->setProperty("textRole", "icon");
  line->addWidget(chevron);
  // Clicks on the texts or the chevron have to reach the button beneath them.
  for (QLabel* label : row->findChildren<QLabel*>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (onTap) {
    connect(row, &QPushButton::clicked, this, std::move(onTap));
  } else {
    // A row that leads nowhere yet says so and takes no clicks.
    row->setEnabled(false);
    row->setCursor(Qt::ArrowCursor);
    chevron->hide();
  }
  return row;
}

// Compares the full title, including case and accents, and returns null when this section has no
// such row.
QWidget* PreferenceSettingsCard::extraRow(const QString& title) const {
  for (QPushButton* row : findChildren<QPushButton*>(QStringLiteral("SettingsLinkRow"))) {
    if (row->property("rowTitle").toString() == title) return row;
  }
  return nullptr;
}

// Only the security section listens to a provider. An active subscription is kept on later shows,
// and if no container was found the next show tries again.
void PreferenceSettingsCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (section_ != SettingsSection::security || biometric_.isActive()) return;
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) return;
  biometric_ = container->listenState(
      biometricEnabledProvider,
      [this](const AsyncValue<bool>& value) {
        // The first answer may come before listenState returns: kept from here.
        if (value.hasValue()) storedBiometric_ = value.value();
        // Runs for states without a value too. Those leave storedBiometric_ as it was, so the
        // switch keeps the last known value while loading or after an error.
        renderBiometric();
      },
      true);
}

void PreferenceSettingsCard::renderBiometric() {
  // The stored value wins once one has arrived; until then firstOn_ decides.
  first_->toggle()->setChecked(storedBiometric_.value_or(firstOn_));
}

// Handles a click on the biometric switch. Turning it on needs a device with biometrics; turning
// it off asks for confirmation if there are biometrics and goes straight to saving if there are
// none. A refusal or a failed save redraws the stored value.
QCoro::Task<> PreferenceSettingsCard::onBiometricToggle(bool enabled) {
  // The section can be closed during a wait, which deletes this card. Members may only be touched
  // after self has been checked again.
  const QPointer<PreferenceSettingsCard> self(this);
  ProviderContainer* container = ProviderScope::maybeOf(this);
  if (!container) co_return;
  const QPointer<ProviderContainer> guarded(container);
  // Both services are fetched before the first wait, and the shared pointers keep them alive
  // across it even if the container goes away.
  const std::shared_ptr<BiometricService> biometrics = container->read(biometricServiceProvider);
  const std::shared_ptr<PreferencesService> preferences = container->read(preferencesServiceProvider);
  bool allowed = false;
  // An exception leaves allowed false, so a failed check counts as having no biometrics.
  try {
    allowed = co_await biometrics->isAvailable();
  } catch (...) {
  }
  if (!self || !guarded) co_return;
  // Stops only the attempt to turn it on without biometrics. With biometrics, turning it on skips
  // the prompt below and goes on to the save.
  if (!allowed && enabled) {
    AppSnackBar::show(self, {.message = kBiometricsUnavailable});
    renderBiometric();
    co_return;
  }
  // Turning the lock off never needs the lock: without biometrics there is
  // nothing to confirm with, and a lock that cannot open must still come off.
  if (!enabled && allowed) {
    // The lock guards start-up, account switches and the password change:
    // only the person it protects may take it off.
    try {
      // From here allowed no longer means that biometrics exist but that the person confirmed.
      allowed = co_await promptBiometric(self, *guarded,
                                         QStringLiteral("Confirma tu identidad para desactivar la autenticación biométrica."),
                                         true);
    } catch (...) {
      // A prompt that fails counts as a refusal, so the setting stays on.
      allowed = false;
    }
    // The prompt is another wait, during which the card or the container may have gone.
    if (!self || !guarded) co_return;
    if (!allowed) {
      renderBiometric();
      co_return;
    }
  }
  try {
    co_await preferences->saveBiometricEnabled(enabled);
  } catch (...) {
    // A failed store shows nothing; the switch shows what is stored.
    if (self) renderBiometric();
    co_return;
  }
  // Comes after the save, so that a provider reading again finds the new value. The card may be
  // gone by now and the saved value still has to be announced, so only the container is checked.
  if (guarded) guarded->invalidate(biometricEnabledProvider);
  // Updated only after a successful save, so the fallback in renderBiometric() never holds a
  // refused choice.
  if (self) firstOn_ = enabled;
}

}  // namespace tallora
