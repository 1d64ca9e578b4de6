// Popups, menus, icons and check boxes in the theme of the
// window they show over, measured on what is drawn: readable text (WCAG AA),
// a background of that theme, and a box that does not change with focus.
#include "features/auth/presentation/theme/signin_style.h"
#include "features/auth/presentation/widgets/app_text_field.h"
#include "core/time/clock.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/documents/presentation/widgets/doc_toolbar_button.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "platform/file_picker/file_picker.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_style.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"
#include "support/screenshots.h"
#include "support/text_contrast.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace tallora {
namespace {

using testing::contrastRatio;
using testing::drawnContrast;
using testing::relativeLuminance;
using testing::saveShot;
using testing::waitFor;

QImage picture(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where `part` lies in `window`.
QRect boxIn(const QWidget* window, const QWidget* part) { return QRect(part->mapTo(window, QPoint(0, 0)), part->size()); }

// The colour most of `box` shows.
QRgb backgroundIn(const QImage& image, const QRect& box) {
  QHash<QRgb, int> counts;
  const QRect area = box.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb most = 0;
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > counts.value(most)) most = it.key();
  }
  return most;
}

// A themed window with a column to put parts in.
struct ThemedWindow {
  explicit ThemedWindow(const AppThemeData& theme) {
    AppTheme::apply(&root, theme);
    new QVBoxLayout(&root);
    root.resize(900, 700);
  }
  QWidget root;
};

// A popup as it opened: its window and where its texts are, in its own coordinates.
struct OpenPopup {
  QWidget* window = nullptr;
  std::function<QList<QRect>()> texts;
  std::function<void()> close;
};

QList<QRect> labelBoxes(QWidget* window) {
  QList<QRect> boxes;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    // Texts only: a glyph is a graphic, in a hue of its own.
    const bool glyph = label->font().family() == MaterialIcons::fontFamily();
    if (label->isVisible() && !glyph && !label->text().isEmpty() && label->pixmap().isNull()) {
      boxes << boxIn(window, label);
    }
  }
  return boxes;
}

OpenPopup openComboList(QWidget* root) {
  auto* combo = new QComboBox(root);
  combo->addItems({QStringLiteral("Factura"), QStringLiteral("Nota de crédito"), QStringLiteral("Nota de débito")});
  root->layout()->addWidget(combo);
  root->show();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  return {view->window(),
          [view] {
            QList<QRect> boxes;
            // The rows other than the current one, which shows the selection's colours.
            for (int row = 1; row < view->model()->rowCount(); ++row) {
              const QRect item = view->visualRect(view->model()->index(row, 0));
              boxes << QRect(view->viewport()->mapTo(view->window(), item.topLeft()), item.size());
            }
            return boxes;
          },
          [combo] { combo->hidePopup(); }};
}

// A menu with no look of its own, as Qt makes for a field's context menu.
OpenPopup openPlainMenu(QWidget* root) {
  auto* field = new QLineEdit(QStringLiteral("Texto"), root);
  root->layout()->addWidget(field);
  root->show();
  QMenu* menu = field->createStandardContextMenu();
  menu->popup(field->mapToGlobal(QPoint(0, field->height())));
  return {menu,
          [menu] {
            QList<QRect> boxes;
            for (QAction* action : menu->actions()) {
              if (!action->isSeparator() && action->isEnabled()) boxes << menu->actionGeometry(action);
            }
            return boxes;
          },
          [menu] { menu->deleteLater(); }};
}

OpenPopup openDocumentKindMenu(QWidget* root) {
  auto* actions = new InvoiceDocumentActions(InvoiceDetail{}, root);
  root->layout()->addWidget(actions);
  root->show();
  actions->click();
  QMenu* menu = actions->kindMenu();
  return {menu, [menu] { return labelBoxes(menu); }, [menu] { menu->hide(); }};
}

// The app's file dialog, as PDF signing opens it over its page.
OpenPopup openFileDialog(QWidget* root) {
  auto* page = new QWidget(root);
  root->layout()->addWidget(page);
  root->show();
  auto picker = std::make_shared<DialogFilePicker>();
  auto picking = std::make_shared<QCoro::Task<std::optional<PickedFile>>>(
      picker->pickFile(page, QStringLiteral("Seleccionar PDF"), {QStringLiteral("pdf")}));
  auto* dialog = page->findChild<QFileDialog*>();
  if (!dialog) return {};
  return {dialog,
          [dialog] {
            QList<QRect> boxes = labelBoxes(dialog);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
              if (button->isVisible() && button->isEnabled()) boxes << boxIn(dialog, button).adjusted(4, 4, -4, -4);
            }
            return boxes;
          },
          [dialog, picker, picking] {
            dialog->reject();
            ASSERT_TRUE(waitFor([&] { return picking->isReady(); }));
          }};
}

// Every popup opened over the dark theme reads there, and follows the window
// to the light theme while it stays open.
TEST(PopupTheme, PopupsTakeTheThemeOfTheWindowTheyOpenOverAndFollowASwitch) {
  struct Case {
    const char* name;
    std::function<OpenPopup(QWidget*)> open;
  };
  const Case cases[] = {
      {"drop_down_list", openComboList},
      {"context_menu", openPlainMenu},
      {"document_kind_menu", openDocumentKindMenu},
      {"file_dialog", openFileDialog},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThemedWindow window(AppTheme::dark());
    const OpenPopup popup = c.open(&window.root);
    ASSERT_TRUE(popup.window);
    ASSERT_TRUE(waitFor([&] { return popup.window->isVisible(); }));
    for (const AppThemeData* theme : {&AppTheme::dark(), &AppTheme::light()}) {
      AppTheme::apply(&window.root, *theme);
      QCoreApplication::processEvents();
      const QImage image = picture(popup.window);
      saveShot(image, QStringLiteral("popup_%1_%2").arg(QLatin1String(c.name), theme->dark ? "dark" : "light"));
      const QList<QRect> texts = popup.texts();
      ASSERT_FALSE(texts.isEmpty());
      for (const QRect& box : texts) {
        const double lightness = relativeLuminance(backgroundIn(image, box));
        EXPECT_EQ(lightness < 0.2, theme->dark) << "background lightness " << lightness << " at " << box.x() << ","
                                                << box.y();
        EXPECT_GE(drawnContrast(image, box), 4.5) << box.x() << "," << box.y();
      }
    }
    popup.close();
  }
}

// A popup shown again after a part was added to it while hidden (a field, a
// list, a dialog's new step): the new part takes the theme as well, not only
// the parts it had when it first opened. A field styled by the window's sheet
// would otherwise take the desktop's white ground under the dark theme's text.
TEST(PopupTheme, APartAddedBeforeAPopupShowsAgainTakesItsTheme) {
  ThemedWindow window(AppTheme::dark());
  window.root.show();
  auto* popup = new QFrame(&window.root, Qt::Popup);
  popup->setObjectName(QStringLiteral("AddedPartPopup"));
  auto* column = new QVBoxLayout(popup);
  column->addWidget(new QLabel(QStringLiteral("Primera parte"), popup));
  popup->show();
  ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
  popup->hide();
  auto* added = new QLineEdit(QStringLiteral("Parte añadida"), popup);
  column->addWidget(added);
  popup->show();
  ASSERT_TRUE(waitFor([&] { return popup->isVisible() && added->isVisible(); }));
  QCoreApplication::processEvents();
  const QImage image = picture(popup);
  saveShot(image, QStringLiteral("popup_added_part_dark"));
  const QRect field = boxIn(popup, added).adjusted(2, 2, -2, -2);
  EXPECT_LT(relativeLuminance(backgroundIn(image, field)), 0.2) << "the added field's ground is light";
  EXPECT_GE(drawnContrast(image, field), 4.5);
  delete popup;
}

// Each document kind's glyph stands out from its tile in the menu, in the
// theme the menu opened in and after a switch.
TEST(PopupTheme, DocumentKindGlyphsStandOutFromTheirTiles) {
  ThemedWindow window(AppTheme::dark());
  const OpenPopup popup = openDocumentKindMenu(&window.root);
  ASSERT_TRUE(waitFor([&] { return popup.window->isVisible(); }));
  for (const AppThemeData* theme : {&AppTheme::dark(), &AppTheme::light()}) {
    SCOPED_TRACE(theme->dark ? "dark" : "light");
    AppTheme::apply(&window.root, *theme);
    QCoreApplication::processEvents();
    const QImage image = picture(popup.window);
    const QList<QLabel*> icons = popup.window->findChildren<QLabel*>(QStringLiteral("DocumentKindIcon"));
    ASSERT_EQ(icons.size(), qsizetype(allDocumentKinds().size()));
    for (qsizetype i = 0; i < icons.size(); ++i) {
      // Inside the rounded corners: the tile is the box's background.
      const QRect tile = boxIn(popup.window, icons[i]).adjusted(4, 4, -4, -4);
      EXPECT_GE(drawnContrast(image, tile), 3.0) << documentKindSingular(allDocumentKinds()[i]).toStdString();
    }
  }
  popup.close();
}

// A filled, tonal or outlined button as wide as its text keeps every letter
// when the keyboard gives it focus: the focus look never grows its box.
TEST(PopupTheme, AFocusedButtonKeepsTheBoxItWasSizedIn) {
  struct Case {
    const char* variant;
    bool signIn;
  };
  const Case cases[] = {{"filled", false}, {"filled", true}, {"tonal", true}, {"outlined", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + (c.signIn ? " sign-in" : " app"));
    ThemedWindow window(AppTheme::light());
    auto* page = new QWidget(&window.root);
    window.root.layout()->addWidget(page);
    new QVBoxLayout(page);
    if (c.signIn) SigninStyle::install(page);
    auto* button = new QPushButton(QStringLiteral("Guardar detalle"), page);
    button->setProperty("variant", c.variant);
    page->layout()->addWidget(button);
    auto* other = new QLineEdit(page);
    page->layout()->addWidget(other);
    window.root.show();
    other->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const QSize unfocused = button->sizeHint();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return button->hasFocus(); }));
    button->style()->unpolish(button);
    button->style()->polish(button);
    EXPECT_EQ(button->sizeHint(), unfocused);
  }
}

// Icons made before their button or field is placed in a window are drawn in
// the theme of that window.
TEST(PopupTheme, IconsBuiltBeforeTheirWindowShowItsTheme) {
  for (const AppThemeData* theme : {&AppTheme::dark(), &AppTheme::light()}) {
    SCOPED_TRACE(theme->dark ? "dark" : "light");
    ThemedWindow window(*theme);
    auto* toolbarButton = new DocToolbarButton(QStringLiteral("RIDE PDF"), MaterialIcons::pictureAsPdf, [] {}, false);
    auto* field = new AppTextField(QStringLiteral("Contraseña"), MaterialIcons::lock);
    field->makeObscurable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(toolbarButton);
    column->addWidget(field);
    SigninStyle::install(page);
    window.root.layout()->addWidget(page);
    window.root.show();
    QCoreApplication::processEvents();
    QList<QWidget*> icons{toolbarButton};
    for (QToolButton* button : field->input()->findChildren<QToolButton*>()) icons << button;
    ASSERT_EQ(icons.size(), 3);  // the button, the field's lock and its eye
    const QImage image = picture(&window.root);
    saveShot(image, QStringLiteral("icons_%1").arg(theme->dark ? "dark" : "light"));
    for (QWidget* icon : icons) {
      EXPECT_GE(drawnContrast(image, boxIn(&window.root, icon)), 3.0) << icon->metaObject()->className();
    }
  }
}

// A check box's box and a switch's knob are drawn in the theme they show.
TEST(PopupTheme, CheckBoxesAndSwitchesAreDrawnInTheirTheme) {
  for (const AppThemeData* theme : {&AppTheme::dark(), &AppTheme::light()}) {
    SCOPED_TRACE(theme->dark ? "dark" : "light");
    ThemedWindow window(*theme);
    auto* box = new QCheckBox(QStringLiteral("Reintegrar al inventario"));
    auto* off = new QCheckBox;
    auto* on = new QCheckBox;
    for (QCheckBox* toggle : {off, on}) toggle->setProperty("switch", true);
    on->setChecked(true);
    for (QWidget* part : {static_cast<QWidget*>(box), static_cast<QWidget*>(off), static_cast<QWidget*>(on)}) {
      window.root.layout()->addWidget(part);
    }
    window.root.show();
    QCoreApplication::processEvents();
    const QImage image = picture(&window.root);
    saveShot(image, QStringLiteral("check_boxes_%1").arg(theme->dark ? "dark" : "light"));

    const QRgb page = theme->pageBackground.rgb();
    const auto indicator = [&window](QCheckBox* toggle) {
      QStyleOptionButton option;
      option.initFrom(toggle);
      const QRect box = toggle->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, toggle);
      return box.translated(toggle->mapTo(&window.root, QPoint(0, 0)));
    };
    // The empty box: no fill of its own, an outline that stands out.
    const QRect boxRect = indicator(box);
    EXPECT_EQ(image.pixel(boxRect.center()), page);
    EXPECT_GE(drawnContrast(image, boxRect), 3.0);

    // The switch: a track of its size, the knob at the end it is set to.
    for (QCheckBox* toggle : {off, on}) {
      const bool checked = toggle->isChecked();
      SCOPED_TRACE(checked ? "on" : "off");
      const QRect track = indicator(toggle);
      EXPECT_EQ(track.size(), QSize(AppStyle::switchWidth, AppStyle::switchHeight));
      const int knobX = checked ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
      const QRgb knob = image.pixel(knobX, track.center().y());
      const QRgb otherEnd = image.pixel(checked ? track.left() + track.height() / 2 : track.right() - track.height() / 2,
                                        track.center().y());
      const QColor expected = roleColor(checked ? ColorRole::onAccent : ColorRole::outline, *theme);
      EXPECT_EQ(knob, expected.rgb());
      EXPECT_GE(contrastRatio(knob, otherEnd), 3.0);
    }
  }
}

// The narrow header paints the page's background whole: the text of the page
// scrolled under it does not show through its title.
TEST(PopupTheme, TheNarrowHeaderHidesWhatRunsUnderIt) {
  for (const AppThemeData* theme : {&AppTheme::dark(), &AppTheme::light()}) {
    ThemedWindow window(*theme);
    auto* under = new QWidget(&window.root);
    under->setAutoFillBackground(true);
    QPalette red = under->palette();
    red.setColor(QPalette::Window, Qt::red);
    under->setPalette(red);
    under->setGeometry(0, 0, 420, 120);
    auto* bar = new AppMobileAppBar({.title = QStringLiteral("Facturas"), .translucent = true}, systemClock(),
                                    &window.root);
    bar->setGeometry(0, 0, 420, AppMobileAppBar::kHeight);
    bar->raise();
    window.root.show();
    QCoreApplication::processEvents();
    const QImage image = picture(&window.root);
    EXPECT_EQ(image.pixel(200, 4), theme->pageBackground.rgb());
  }
}

}  // namespace
}  // namespace tallora
