// A form whose field in error lies below the fold: after the press that
// checks it, that field is scrolled into view and holds the keyboard focus.
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/form/form_error_reveal.h"
#include "presentation/widgets/form/product_form_field.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tallora {
namespace {

std::optional<QString> required(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Este campo es obligatorio");
  return std::nullopt;
}

// Twelve fields in a short scrolling window, the first of them filled, and a
// save button that checks them all.
class FormErrorRevealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTheme::apply(&window, AppTheme::light());
    auto* layout = new QVBoxLayout(&window);
    scroll = new QScrollArea(&window);
    scroll->setWidgetResizable(true);
    form = new QWidget;
    auto* column = new QVBoxLayout(form);
    for (int i = 0; i < 12; ++i) {
      auto* field = new ProductFormField(QStringLiteral("Campo %1").arg(i + 1));
      field->setValidator(required);
      fields << field;
      column->addWidget(field);
    }
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);
    save = new QPushButton(QStringLiteral("Guardar"), &window);
    layout->addWidget(save);
    QObject::connect(save, &QPushButton::clicked, &window, [this] {
      bool valid = true;
      for (ProductFormField* field : std::as_const(fields)) valid = field->validate() && valid;
      if (!valid) revealed = FormErrorReveal::revealFirstError(form);
    });
    for (ProductFormField* field : std::as_const(fields)) field->setText(QStringLiteral("listo"));
    window.resize(420, 320);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Whether the whole entry shows inside the scroll area's viewport.
  bool shown(QWidget* entry) const {
    const QRect inViewport(entry->mapTo(scroll->viewport(), QPoint(0, 0)), entry->size());
    return scroll->viewport()->rect().contains(inViewport);
  }

  QWidget window;
  QScrollArea* scroll = nullptr;
  QWidget* form = nullptr;
  QList<ProductFormField*> fields;
  QPushButton* save = nullptr;
  QWidget* revealed = nullptr;
};

TEST_F(FormErrorRevealTest, TheFirstFieldInErrorBelowTheFoldIsScrolledIntoViewAndFocused) {
  // Two errors below the fold; the upper one is revealed.
  fields[9]->setText({});
  fields[11]->setText({});
  QLineEdit* entry = fields[9]->lineEdit();
  ASSERT_FALSE(shown(entry));
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(revealed, entry);
  EXPECT_TRUE(shown(entry));
  EXPECT_TRUE(entry->hasFocus());
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
  testing::saveShot(&window, QStringLiteral("tallora_form_error_revealed"));
}

TEST_F(FormErrorRevealTest, AnErrorAboveTheViewIsBroughtBackAndAFormWithoutErrorsStaysPut) {
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  fields[0]->setText({});
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(shown(fields[0]->lineEdit()));
  EXPECT_TRUE(fields[0]->lineEdit()->hasFocus());

  fields[0]->setText(QStringLiteral("listo"));
  for (ProductFormField* field : std::as_const(fields)) field->validate();
  const int at = scroll->verticalScrollBar()->value();
  EXPECT_EQ(FormErrorReveal::revealFirstError(form), nullptr);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), at);
}

}  // namespace
}  // namespace tallora
