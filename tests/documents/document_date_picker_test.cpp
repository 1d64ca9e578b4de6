#include "app/bootstrap.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/presentation/widgets/document_data_step.h"
#include "platform/dotenv/dot_env.h"
#include "platform/engine/engine_binding.h"
#include "presentation/widgets/form/product_form_field.h"
#include "support/manual_clock.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoroTask>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace tallora {
namespace {

struct ShownCalendar {
  QString month;
  QStringList days;
};

// The month and the day names of the date picker a field's button opens; the picker is then closed.
ShownCalendar openPicker(ProductFormField* field) {
  auto* button = field->lineEdit()->findChild<QToolButton*>();
  if (!button) return {};
  button->click();
  QCalendarWidget* calendar = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* shown = qobject_cast<QCalendarWidget*>(window); shown && shown->isVisible()) calendar = shown;
  }
  if (!calendar) return {};
  ShownCalendar seen;
  seen.month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text();
  const QAbstractItemModel* days = calendar->findChild<QTableView*>()->model();
  for (int column = 0; column < days->columnCount(); ++column) {
    seen.days << days->data(days->index(0, column)).toString();
  }
  seen.days.removeAll(QString());
  calendar->close();
  return seen;
}

// On a machine whose language is English, the withholding's and the
// remission guide's date pickers still speak Spanish once the app started:
// it makes Spanish the default for everything Qt names, windows made before
// it included.
TEST(DocumentDatePicker, NamesMonthsAndDaysInSpanishOnAnEnglishMachine) {
  const QLocale machine;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QWidget view;
  QTemporaryDir assets;
  QFile env(assets.filePath(QStringLiteral(".env")));
  ASSERT_TRUE(env.open(QIODevice::WriteOnly));
  env.write("API_BASE_URL=http://127.0.0.1:1\n");
  env.close();
  auto binding = std::make_unique<EngineBinding>(&view, assets.path(), WindowController{});
  QCoro::waitFor(bootstrap(*binding));

  // Sorted: the week's first day is the locale's.
  const QStringList spanishDays{"dom", "jue", "lun", "mar", "mié", "sáb", "vie"};
  testing::ManualClock clock(QDateTime(QDate(2025, 3, 20), QTime(10, 0)));
  const struct {
    ElectronicDocumentKind kind;
    QStringList fields;
  } forms[] = {
      {ElectronicDocumentKind::retention, {"documentDate"}},
      {ElectronicDocumentKind::guide, {"startDate", "endDate"}},
  };
  for (const auto& form : forms) {
    DocumentFormModel model(form.kind, InvoiceDetail{}, {.clock = &clock});
    for (const QString& key : form.fields) model.setField(key, QStringLiteral("2025-03-10"));
    auto* step = new DocumentDataStep(&model, false, &view);
    const auto fields = step->findChildren<ProductFormField*>();
    int pickers = 0;
    for (ProductFormField* field : fields) {
      if (!field->lineEdit()->findChild<QToolButton*>()) continue;
      ++pickers;
      SCOPED_TRACE(field->label().toStdString());
      const ShownCalendar shown = openPicker(field);
      EXPECT_EQ(shown.month.toStdString(), "marzo");
      QStringList sorted = shown.days;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted.join(u' ').toStdString(), spanishDays.join(u' ').toStdString());
    }
    EXPECT_EQ(pickers, form.fields.size());
    delete step;
  }

  binding.reset();
  DotEnv::clear();
  QLocale::setDefault(machine);
}

}  // namespace
}  // namespace tallora
