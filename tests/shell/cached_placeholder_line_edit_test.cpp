/*
 * Holds the cached field against a plain QLineEdit, pixel by pixel, so Qt's own drawing is the
 * reference and no stored picture is needed. Pair sets up both fields alike in one themed window,
 * and the tests then change width, text, font or composed input on both before grabbing them
 * again. A change made to one field alone would make the comparison meaningless.
 */
#include "presentation/widgets/cached_placeholder_line_edit.h"

#include "presentation/theme/app_theme.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tallora {
namespace {

// The theme is borrowed, so it has to outlive the case; the name labels failures in the trace.
struct PlaceholderCase {
  const char* name;
  const AppThemeData* theme;
  int width;
  Qt::Alignment alignment;
  QString text;
};

// Qt's own placeholder beside ours, in one themed window, each field grabbed alone.
struct Pair {
  QWidget window;
  // Both fields start without a parent. Adding them to the window's layout hands them to the
  // window, which deletes them.
  QLineEdit* qt = new QLineEdit;
  CachedPlaceholderLineEdit* cached = new CachedPlaceholderLineEdit;

  Pair(const PlaceholderCase& c) {
    AppTheme::apply(&window, *c.theme);
    auto* row = new QHBoxLayout(&window);
    // The cast gives the list a single element type; with two pointer types the loop would not
    // compile.
    for (QLineEdit* field : {qt, static_cast<QLineEdit*>(cached)}) {
      field->setFixedWidth(c.width);
      field->setAlignment(c.alignment);
      // No cursor in either.
      field->setFocusPolicy(Qt::NoFocus);
      row->addWidget(field);
    }
    qt->setPlaceholderText(c.text);
    cached->setPlaceholder(c.text);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Image equality covers size and pixels, so a shift of one pixel is enough to fail.
  bool same() const { return qt->grab().toImage() == cached->grab().toImage(); }
};

TEST(CachedPlaceholderLineEditTest, DrawsThePlaceholderAsQtDoesAtAnyWidthThemeAndAlignment) {
  const QString longText = u"Cédula, RUC o identificación del cliente que compra"_s;
  const PlaceholderCase cases[] = {
      {"whole, light", &AppTheme::light(), 320, Qt::AlignLeft | Qt::AlignVCenter, u"Buscar producto"_s},
      {"whole, dark", &AppTheme::dark(), 320, Qt::AlignLeft | Qt::AlignVCenter, u"Buscar producto"_s},
      {"whole, then elided once narrowed", &AppTheme::light(), 150, Qt::AlignLeft | Qt::AlignVCenter, u"Buscar producto"_s},
      {"elided", &AppTheme::light(), 140, Qt::AlignLeft | Qt::AlignVCenter, longText},
      {"elided to almost nothing", &AppTheme::dark(), 40, Qt::AlignLeft | Qt::AlignVCenter, longText},
      {"centred", &AppTheme::light(), 320, Qt::AlignCenter, u"Buscar producto"_s},
      {"right", &AppTheme::light(), 320, Qt::AlignRight | Qt::AlignVCenter, u"Buscar producto"_s},
  };
  for (const PlaceholderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pair pair(c);
    EXPECT_TRUE(pair.same());
    // Narrowed after the first paint: laid out again for the new width.
    for (QLineEdit* field : {pair.qt, static_cast<QLineEdit*>(pair.cached)}) field->setFixedWidth(c.width / 2 + 10);
    // A field 320 wide is now 170 and one 40 wide is 30. Pending events are run so that the new
    // layout is in place before the grabs.
    QTest::qWait(0);
    EXPECT_TRUE(pair.same());
    // Typed text hides it, and emptying the field brings it back.
    for (QLineEdit* field : {pair.qt, static_cast<QLineEdit*>(pair.cached)}) field->setText(u"P0001"_s);
    EXPECT_TRUE(pair.same());
    for (QLineEdit* field : {pair.qt, static_cast<QLineEdit*>(pair.cached)}) field->clear();
    EXPECT_TRUE(pair.same());
  }
}

TEST(CachedPlaceholderLineEditTest, FollowsTheFontAndTextAndGivesWayToComposedText) {
  const PlaceholderCase c{"", &AppTheme::light(), 320, Qt::AlignLeft | Qt::AlignVCenter, u"Buscar producto"_s};
  Pair pair(c);
  // Six points more change the width and height of the text, so a layout kept from the old font
  // would show up as a difference.
  QFont bigger = pair.qt->font();
  bigger.setPointSize(bigger.pointSize() + 6);
  for (QLineEdit* field : {pair.qt, static_cast<QLineEdit*>(pair.cached)}) field->setFont(bigger);
  EXPECT_TRUE(pair.same());
  pair.qt->setPlaceholderText(u"Buscar cliente"_s);
  pair.cached->setPlaceholder(u"Buscar cliente"_s);
  EXPECT_TRUE(pair.same());
  EXPECT_EQ(pair.cached->placeholder(), u"Buscar cliente"_s);
  // Qt's placeholder is the field's description for screen readers; so is this one.
  EXPECT_EQ(pair.cached->accessibleDescription(), u"Buscar cliente"_s);

  // An input method composing a word: no placeholder under it, as with Qt's.
  for (QLineEdit* field : {pair.qt, static_cast<QLineEdit*>(pair.cached)}) {
    // The word is still being composed and nothing is committed: the field's text stays empty, yet
    // the placeholder has to go.
    QInputMethodEvent composing(u"ñ"_s, {});
    QCoreApplication::sendEvent(field, &composing);
  }
  EXPECT_TRUE(pair.same());
  for (QLineEdit* field : {pair.qt, static_cast<QLineEdit*>(pair.cached)}) {
    // An event without composed or committed text ends the composing, which leaves the field empty
    // and brings the placeholder back.
    QInputMethodEvent done;
    QCoreApplication::sendEvent(field, &done);
  }
  EXPECT_TRUE(pair.same());
}

}  // namespace
}  // namespace tallora
