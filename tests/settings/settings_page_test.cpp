// The settings page on real widgets: its sections, the stored switches and
// the biometric lock guarded by the biometric prompt.
#include "core/errors/app_errors.h"
#include "core/security/biometric_enabled_provider.h"
#include "core/security/biometric_service.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/settings/presentation/notifiers/printing_settings_notifier.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/widgets/expandable_settings_tile.h"
#include "features/settings/presentation/widgets/preference_settings_card.h"
#include "features/settings/presentation/widgets/printing_settings_card.h"
#include "features/settings/presentation/widgets/settings_status_badge.h"
#include "features/settings/presentation/widgets/settings_switch.h"
#include "features/settings/presentation/widgets/settings_switch_row.h"
#include "presentation/widgets/elided_label.h"
#include "invoices/printing_fakes.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "support/screen_root.h"
#include "support/screenshots.h"
#include "support/wait_for.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tallora {
namespace {

using testing::awaitTask;

// Local authentication cannot run here: answers from the test.
class ScriptedBiometrics final : public BiometricService {
 public:
  // Reads the field when called, so a test can flip available between two toggles on the same open
  // page.
  QCoro::Task<bool> isAvailable() override { co_return available; }
  // The reason is recorded before the answer is given, so an empty reasons list proves that no
  // authentication was asked for, and a non-empty one that the request got this far.
  QCoro::Task<BiometricFailure> authenticate(QString reason) override {
    reasons << reason;
    co_return outcome;
  }
  bool available = true;
  BiometricFailure outcome = BiometricFailure::none;
  QStringList reasons;
};

class SettingsPageTest : public ::testing::Test {
 protected:
  // The override is in place before a page exists. It hands out the fixture's own biometrics
  // object, so changing that object during a test changes what the page gets from the provider.
  void SetUp() override {
    container = testing::appContainer();
    container->overrideProvider(biometricServiceProvider,
                                [this](Ref&) -> std::shared_ptr<BiometricService> { return biometrics; });
    preferences = container->read(preferencesServiceProvider);
    channel = std::make_shared<testing::ScriptedChannel>();
    // Two printers with the first one expected to be preselected: the card is later checked for a
    // count of 2 and the text "Caja 1".
    channel->printers = QVariantList{QVariantMap{{"id", "caja-1"}, {"name", "Caja 1"}},
                                     QVariantMap{{"id", "caja-2"}, {"name", "Caja 2 · mostrador"}}};
    // install is called on the class and not on an object, so TearDown calls it again with a null
    // channel to put the scripted one out of use.
    PosPrinterService::install(preferences, channel);
  }
  void TearDown() override {
    // The window goes first, while the container its widgets were built over is still alive. The
    // page is a child of that window, so the page pointer must not be used after this.
    root.reset();
    PosPrinterService::install(preferences, nullptr);
  }

  // Calling it again within one test builds a second window and then lets go of the first, along
  // with its page. Pointers to tiles or cards taken before such a call are no longer valid.
  void open(const AppThemeData& theme = AppTheme::light(), QSize size = {1000, 1500}) {
    root = testing::screenRoot(container.get(), size, theme);
    page = new SettingsPage;
    root->layout()->addWidget(page);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  }
  ExpandableSettingsTile* tile(SettingsSection section) const { return page->tile(section); }
  // A click on the header toggles the section, so an already open one is left alone; clicking it
  // regardless would close it.
  void openSection(SettingsSection section) {
    if (!tile(section)->isExpanded()) QTest::mouseClick(tile(section)->header(), Qt::LeftButton);
  }
  // Asks the preferences service and not the switch, so what is stored and what is shown are
  // checked apart from each other.
  bool storedBiometric() { return awaitTask(preferences->isBiometricEnabled()); }

  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<PreferencesService> preferences;
  std::shared_ptr<testing::ScriptedChannel> channel;
  // Created with the fixture, so it is already there when the override set in SetUp is asked for
  // it.
  std::shared_ptr<ScriptedBiometrics> biometrics = std::make_shared<ScriptedBiometrics>();
  std::unique_ptr<QWidget> root;
  // Not owned here: adding the page to the window's layout makes the window its parent, which
  // deletes it.
  SettingsPage* page = nullptr;
};

TEST_F(SettingsPageTest, SectionsOpenAFreshCardAndTheNarrowLayoutAddsTheVersion) {
  open();
  EXPECT_FALSE(page->isNarrow());
  EXPECT_FALSE(page->footer()->isVisible());
  for (SettingsSection section : allSettingsSections()) EXPECT_FALSE(tile(section)->isExpanded());

  openSection(SettingsSection::printing);
  auto* card = qobject_cast<PrintingSettingsCard*>(tile(SettingsSection::printing)->content());
  ASSERT_TRUE(card);
  // The printers are loaded after the card is built, so its fields are checked once loading has
  // ended.
  ASSERT_TRUE(testing::waitFor([&] { return !card->notifier()->state().loading; }));
  EXPECT_EQ(card->printerField()->count(), 2);
  EXPECT_EQ(card->printerField()->currentText(), "Caja 1");
  // Picking up a saved or preselected printer does not count as having checked it. The badge
  // changes to "Disponible" after the save below, which is waited for because the click returns
  // before the result is in.
  EXPECT_EQ(card->badge()->text(), "Sin verificar");
  EXPECT_TRUE(card->paperButton(80)->isChecked());
  QTest::mouseClick(card->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testing::waitFor([&] { return card->badge()->text() == "Disponible"; }));

  // Collapsed and opened again: a new card that refreshes.
  QTest::mouseClick(tile(SettingsSection::printing)->header(), Qt::LeftButton);
  // Closing a section drops its card instead of hiding it, so state held in the card alone does
  // not outlast the section.
  EXPECT_EQ(tile(SettingsSection::printing)->content(), nullptr);
  openSection(SettingsSection::printing);
  EXPECT_NE(tile(SettingsSection::printing)->content(), card);

  // A width of 699 is narrow and 700 is not, so the two sizes pin the limit from both sides.
  // Events are processed after each resize so that the page has its new width before it is asked.
  root->resize(699, 1500);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->isNarrow());
  EXPECT_TRUE(page->footer()->isVisible());
  root->resize(700, 1500);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->isNarrow());
}

TEST_F(SettingsPageTest, ControlsThatActOnNothingAreShownAsNotAvailable) {
  open();
  openSection(SettingsSection::security);
  openSection(SettingsSection::privacy);
  // The cast gives null when the tile holds another kind of card, or none, and the assertion below
  // stops the test before either pointer is used.
  auto* security = qobject_cast<PreferenceSettingsCard*>(tile(SettingsSection::security)->content());
  auto* privacy = qobject_cast<PreferenceSettingsCard*>(tile(SettingsSection::privacy)->content());
  ASSERT_TRUE(security && privacy);
  EXPECT_EQ(security->secondRow()->title(), "Bloqueo automático");
  // Disabled is not enough: the switch must be off as well, or the row would claim a lock that is
  // not working.
  EXPECT_FALSE(security->secondRow()->toggle()->isEnabled());
  EXPECT_FALSE(security->secondRow()->toggle()->isChecked());
  EXPECT_EQ(security->preferenceField()->currentText(), "5 minutos");
  EXPECT_EQ(privacy->firstRow()->title(), "Datos de diagnóstico");
  EXPECT_FALSE(privacy->firstRow()->toggle()->isEnabled());
  EXPECT_TRUE(privacy->preferenceField()->itemText(2).startsWith("Eliminar datos"));
  // The third choice stays in the list but its model item lacks the enabled flag, so the combo box
  // shows it without letting it be picked.
  EXPECT_FALSE(privacy->preferenceField()->model()->index(2, 0).flags() & Qt::ItemIsEnabled);
  // Extra rows are looked up by their visible title, so rewording one in the card means changing
  // it here too. The password row is the live one among the disabled controls around it.
  EXPECT_TRUE(security->extraRow(QStringLiteral("Cambiar contraseña")));
  EXPECT_TRUE(security->extraRow(QStringLiteral("Cambiar contraseña"))->isEnabled());
  EXPECT_FALSE(security->extraRow(QStringLiteral("Dispositivos y sesiones"))->isEnabled());
  EXPECT_FALSE(security->preferenceField()->isEnabled());

  // Nothing keeps the notification and regional choices: every control says so.
  for (SettingsSection section : {SettingsSection::notifications, SettingsSection::locale}) {
    openSection(section);
    auto* card = qobject_cast<PreferenceSettingsCard*>(tile(section)->content());
    ASSERT_TRUE(card);
    // Two sections with two rows each make four checks from the same lines, so the row's title is
    // added to tell which one failed.
    for (SettingsSwitchRow* row : {card->firstRow(), card->secondRow()}) {
      EXPECT_FALSE(row->toggle()->isEnabled()) << row->title().toStdString();
      EXPECT_FALSE(row->toggle()->isChecked()) << row->title().toStdString();
    }
    EXPECT_FALSE(card->preferenceField()->isEnabled());
  }
  // No null check is needed here, since the loop above has already asserted this same cast for the
  // notifications section.
  auto* notifications = qobject_cast<PreferenceSettingsCard*>(tile(SettingsSection::notifications)->content());
  EXPECT_EQ(notifications->firstRow()->title(), "Notificaciones push");
  EXPECT_FALSE(notifications->extraRow(QStringLiteral("Canales de alerta"))->isEnabled());
}

TEST_F(SettingsPageTest, TheBiometricLockIsStoredAndTurnsOffOnlyAfterThePrompt) {
  open();
  openSection(SettingsSection::security);
  auto* security = qobject_cast<PreferenceSettingsCard*>(tile(SettingsSection::security)->content());
  SettingsSwitch* lock = security->firstRow()->toggle();
  ASSERT_TRUE(testing::waitFor([&] { return !lock->isChecked(); }));  // stored false

  // On a device without biometrics: not stored, stays off.
  biometrics->available = false;
  // Calling the handler directly gives a task to wait on, which a click on the switch would not.
  // Once it is done, the stored value can be read without polling.
  awaitTask(security->onBiometricToggle(true));
  EXPECT_FALSE(storedBiometric());
  EXPECT_FALSE(lock->isChecked());

  biometrics->available = true;
  awaitTask(security->onBiometricToggle(true));
  EXPECT_TRUE(storedBiometric());
  // The stored value is right as soon as the task ends, while the switch may follow a little
  // later, so it is polled.
  ASSERT_TRUE(testing::waitFor([&] { return lock->isChecked(); }));
  EXPECT_TRUE(biometrics->reasons.isEmpty());  // turning on asks nothing

  // A refused prompt leaves it on.
  biometrics->outcome = BiometricFailure::failed;
  // The task is kept and not awaited yet. After a failed answer the prompt stays up until Cancel
  // is clicked further down, so waiting for the task before that click would get nowhere.
  auto refused = security->onBiometricToggle(false);
  // A recorded reason shows that the handler has reached authentication, so the prompt is up and
  // its button can be looked for.
  ASSERT_TRUE(testing::waitFor([&] { return !biometrics->reasons.isEmpty(); }));
  auto* cancel = root->findChild<QPushButton*>(QStringLiteral("BiometricPromptCancel"));
  ASSERT_TRUE(cancel);
  QTest::mouseClick(cancel, Qt::LeftButton);
  // A QCoro task can be moved but not copied. Waiting for it here lets the handler finish with the
  // refusal before the stored value is read.
  awaitTask(std::move(refused));
  EXPECT_TRUE(storedBiometric());
  EXPECT_TRUE(lock->isChecked());

  // A confirmed prompt turns it off.
  biometrics->outcome = BiometricFailure::none;
  // No click this time: with none as the answer the prompt needs no help and the task ends by
  // itself.
  awaitTask(security->onBiometricToggle(false));
  EXPECT_FALSE(storedBiometric());
  ASSERT_TRUE(testing::waitFor([&] { return !lock->isChecked(); }));

  // On a machine whose biometrics are gone, the stored lock still comes off, asking nothing.
  awaitTask(preferences->saveBiometricEnabled(true));
  // The value was saved behind the provider's back. Invalidating the provider makes it read the
  // store again, which is what turns the switch on.
  container->invalidate(biometricEnabledProvider);
  ASSERT_TRUE(testing::waitFor([&] { return lock->isChecked(); }));
  biometrics->available = false;
  // The two prompts above left their reasons in the list; without clearing it the check for an
  // empty list below would fail.
  biometrics->reasons.clear();
  awaitTask(security->onBiometricToggle(false));
  EXPECT_FALSE(storedBiometric());
  EXPECT_TRUE(biometrics->reasons.isEmpty());
  ASSERT_TRUE(testing::waitFor([&] { return !lock->isChecked(); }));
}

// A disabled switch must not pass for a live one: in each theme the colour
// where the thumb sits (off) and of the track (on) differ clearly.
TEST(SettingsSwitchLook, ADisabledSwitchIsDrawnApartFromALiveOneInBothThemes) {
  // Adds up the differences of the three channels, from 0 for equal colours to 765 for black
  // against white. White against a grey of 225 gives 3 × 30 = 90, which is not above the limit
  // used below; a grey of 224 gives 93 and passes.
  const auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
  };
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QWidget root;
    AppTheme::apply(&root, dark ? AppTheme::dark() : AppTheme::light());
    root.setAutoFillBackground(true);
    root.resize(200, 40);
    QList<SettingsSwitch*> switches;  // live off, disabled off, live on, disabled on
    // The index sets place and state together: i = 3 puts a switch at x = 160, checked and
    // disabled. Neighbours 0 and 1, and 2 and 3, therefore differ in nothing but being enabled.
    for (int i = 0; i < 4; ++i) {
      auto* toggle = new SettingsSwitch(&root);
      toggle->move(10 + 50 * i, 7);
      toggle->setChecked(i >= 2);
      toggle->setEnabled(i % 2 == 0);
      switches << toggle;
    }
    // grab renders the widget without it being shown, so this test opens no window.
    const QImage shot = root.grab().toImage();
    // The point is relative to the switch. For switch 1 at (60, 7), thumbOff reads the image at
    // (73, 20), which holds while one widget unit is one image pixel.
    const auto at = [&](int i, QPoint point) { return shot.pixelColor(switches[i]->pos() + point); };
    const QPoint thumbOff(13, 13);
    const QPoint trackOn(8, 13);
    // Live against disabled, both off, compared where the thumb rests. The pair that is on is
    // compared on its track instead, to the left of the moved thumb.
    EXPECT_GT(distance(at(0, thumbOff), at(1, thumbOff)), 90) << at(0, thumbOff).name().toStdString() << " "
                                                               << at(1, thumbOff).name().toStdString();
    EXPECT_GT(distance(at(2, trackOn), at(3, trackOn)), 90) << at(2, trackOn).name().toStdString() << " "
                                                             << at(3, trackOn).name().toStdString();
    // The pointer must not hint at a click on a switch that takes none.
    EXPECT_EQ(switches[1]->cursor().shape(), Qt::ArrowCursor);
    testing::saveShot(&root, QStringLiteral("settings-switches-%1").arg(dark ? "dark" : "light"));
  }
}

// At a phone's width, with every section open, each card ends inside the
// window: no text asks for more room than the window has.
TEST_F(SettingsPageTest, EverySectionOpenFitsANarrowWindow) {
  open(AppTheme::light(), QSize(420, 3000));
  for (SettingsSection section : allSettingsSections()) openSection(section);
  auto* card = qobject_cast<PrintingSettingsCard*>(tile(SettingsSection::printing)->content());
  // The printing card changes its contents when loading ends, so the widths are measured after
  // that and after the layout has run.
  ASSERT_TRUE(testing::waitFor([&] { return !card->notifier()->state().loading; }));
  QCoreApplication::processEvents();
  for (SettingsSection section : allSettingsSections()) {
    // Maps the tile's top right corner into window coordinates. With the window at 420, that edge
    // may reach x = 408 at most, which leaves a margin of 12.
    const QPoint end = tile(section)->mapTo(root.get(), QPoint(tile(section)->width(), 0));
    EXPECT_LE(end.x(), root->width() - 12) << settingsSectionTitle(section).toStdString();
    // A subtitle that takes a second line has the room for it.
    for (auto* label : tile(section)->findChildren<ElidedLabel*>()) {
      // A label lower than its size hint would have its last line cut off, even though the width
      // check above passes.
      EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
    }
  }
  const auto subtitles = tile(SettingsSection::permissions)->findChildren<ElidedLabel*>();
  EXPECT_TRUE(std::any_of(subtitles.begin(), subtitles.end(),
                          [](ElidedLabel* label) { return label->text().endsWith(QStringLiteral("Bluetooth")); }));
}

TEST_F(SettingsPageTest, EverySectionOpenLightAndDarkWideAndNarrow) {
  // Without a folder for pictures there is nothing to produce, so the test is reported as skipped
  // and not as passed.
  if (testing::shotsFolder().isEmpty()) GTEST_SKIP() << "pictures only";
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1000, 2600), QSize(420, 3000)}) {
      // Each pass replaces the window of the pass before, giving four pictures: two themes at two
      // widths. The name's limit of 700 matches the width at which the page stops being narrow.
      open(dark ? AppTheme::dark() : AppTheme::light(), size);
      for (SettingsSection section : allSettingsSections()) openSection(section);
      auto* card = qobject_cast<PrintingSettingsCard*>(tile(SettingsSection::printing)->content());
      ASSERT_TRUE(testing::waitFor([&] { return !card->notifier()->state().loading; }));
      QCoreApplication::processEvents();
      testing::saveShot(root.get(), QStringLiteral("settings-%1-%2").arg(dark ? "dark" : "light",
                                                                          size.width() < 700 ? "narrow" : "wide"));
    }
  }
}

}  // namespace
}  // namespace tallora
