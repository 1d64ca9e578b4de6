// The forms and dialogs a page opens, in the signed-in app's window at a
// desktop's widths and a phone's, in each theme: the document forms step by
// step with a line's dialog, the created document's detail, the invoice's
// menu of documents and a product's detail section by section. No text is
// cut or under an icon, nothing lies outside the window, and what opens over
// the window (a menu, a list) reads against its own background.
#include "core/async/detached.h"
#include "core/providers/provider_scope.h"
#include "features/documents/application/document_form_model.h"
#include "features/documents/presentation/widgets/document_form.h"
#include "features/documents/presentation/widgets/document_row_editor.h"
#include "features/documents/presentation/widgets/invoice_document_actions.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "presentation/widgets/form/product_form_field.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/customer_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/await_task.h"
#include "support/running_app_fixture.h"
#include "support/screenshots.h"
#include "support/texts_fit.h"
#include "shell/themed_app_fit_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace tallora::testing {
namespace {

// The widths a desktop window is commonly given, and a phone's.
const QList<int> kWidths{1366, 1100, 420};

class FormTextFitTest : public ThemedAppFitTest {
 protected:
  // Reaches `route` at `width` with its data shown.
  bool open(const QString& route, int width) { return ThemedAppFitTest::open(route, QSize(width, 860)); }

  // What `root` shows cut, still loading, unreadable or under an icon, its
  // combo boxes' lists opened, noted under `where`, with a picture when asked for.
  // A dialog is a window of its own, drawn and read apart from the main one.
  void look(QWidget* root, const QString& where) {
    QWidget* shown = root->window();
    const QImage picture = settledPicture(shown, 200, 4000);
    saveShot(picture, QStringLiteral("form-fit-%1-%2").arg(theme(), QString(where).replace(u' ', u'-').replace(u'/', u'-')));
    for (const QString& fault : textsThatDoNotFit(root) + dataNotShown(root) + unreadableTexts(shown) + iconsOverTexts(root) +
                                    comboPopupFaults(root)) {
      faults << QStringLiteral("%1: %2").arg(where, fault);
    }
  }

  // The document form of `kind` opened from the invoice detail's menu, with
  // its data in.
  DocumentForm* openForm(ElectronicDocumentKind kind) {
    auto* actions = window()->findChild<InvoiceDocumentActions*>();
    if (!actions) {
      ADD_FAILURE() << "no menu of documents";
      return nullptr;
    }
    actions->kindMenu()->actions().at(static_cast<int>(kind))->trigger();
    DocumentForm* form = nullptr;
    EXPECT_TRUE(waitFor([&] { return (form = window()->findChild<DocumentForm*>()) && !form->model()->loading(); }));
    return form;
  }

  static void closeForm(DocumentForm* form) {
    const QPointer<DocumentForm> closing(form);
    emit form->closed(std::nullopt);
    EXPECT_TRUE(waitFor([&] { return !closing; }));
  }

  // Each step of the form, and the dialog of its first line with every
  // field's message shown.
  void walkForm(ElectronicDocumentKind kind, const QString& invoiceId, int width) {
    if (!open("/invoices/" + invoiceId, width)) return;
    DocumentForm* form = openForm(kind);
    if (!form) return;
    const QString name = QStringLiteral("%1 %2 px").arg(documentKindSingular(kind)).arg(width);
    for (int step = 0; step < form->model()->steps().size(); ++step) {
      form->model()->goToStep(step);
      look(form, QStringLiteral("%1, %2").arg(name, form->model()->steps().at(step)));
    }
    QCoro::Task<> editing = kind == ElectronicDocumentKind::retention ? form->editTax(true, std::nullopt)
                                                                     : form->editLine(form->model()->lines().isEmpty()
                                                                                          ? std::nullopt
                                                                                          : std::optional<int>(0));
    runDetached(std::move(editing));
    DocumentRowEditor* editor = nullptr;
    if (waitFor([&] { return (editor = window()->findChild<DocumentRowEditor*>()) && editor->isVisible(); })) {
      // Emptied and saved: each field says what it lacks under itself.
      for (ProductFormField* field : editor->findChildren<ProductFormField*>()) field->setText(QString());
      editor->save();
      look(editor, name + QStringLiteral(", línea"));
      emit editor->finished(std::nullopt);
      EXPECT_TRUE(waitFor([&] { return !window()->findChild<DocumentRowEditor*>(); }));
    } else {
      faults << name + QStringLiteral(": no line dialog opened");
    }
    closeForm(form);
  }

  QStringList faults;
};

TEST_P(FormTextFitTest, TheDocumentFormsAndTheirLineDialogsReadWholeAtEveryWidth) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  for (const ElectronicDocumentKind kind :
       {ElectronicDocumentKind::credit, ElectronicDocumentKind::debit, ElectronicDocumentKind::retention}) {
    for (const int width : kWidths) walkForm(kind, invoiceId, width);
  }
  faults.removeDuplicates();
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The invoice's menu of documents over the window it opens from, and the
// credit note it creates, with its detail's toolbar.
TEST_P(FormTextFitTest, TheInvoicesMenuAndACreatedCreditNoteReadInTheTheme) {
  const QString invoiceId = recordSale();
  ASSERT_FALSE(invoiceId.isEmpty());
  ASSERT_TRUE(open("/invoices/" + invoiceId, 1366));
  auto* actions = findVisible<InvoiceDocumentActions>(window());
  ASSERT_TRUE(actions);
  actions->click();
  ASSERT_TRUE(waitFor([&] { return actions->kindMenu()->isVisible(); }));
  for (const QString& fault : menuFaults(actions->kindMenu())) faults << QStringLiteral("menu of documents: ") + fault;
  saveShot(actions->kindMenu()->grab().toImage(), QStringLiteral("form-fit-%1-document-menu").arg(theme()));
  actions->kindMenu()->hide();

  DocumentForm* form = openForm(ElectronicDocumentKind::credit);
  ASSERT_TRUE(form);
  form->input(QStringLiteral("reason"))->setText(QStringLiteral("Devolución"));
  emit form->input(QStringLiteral("reason"))->changed(QStringLiteral("Devolución"));
  form->primaryButton()->click();
  ASSERT_EQ(form->model()->step(), form->model()->detailsIndex());
  form->primaryButton()->click();
  ASSERT_TRUE(waitFor([&] { return location().startsWith("/credit-notes/"); })) << location().toStdString();
  for (const int width : kWidths) {
    window()->resize(width, 860);
    look(window(), QStringLiteral("credit note detail %1 px").arg(width));
  }
  faults.removeDuplicates();
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A product with a long name, each section of its detail at each width.
TEST_P(FormTextFitTest, AProductsDetailReadsWholeInEverySection) {
  auto* catalogue = sandbox::SandboxCatalogue::of(*sandbox);
  catalogue->addProducts(sandbox::SandboxCatalogue::kMainEstablishmentId, 1,
                         QStringLiteral("Aceite de girasol vegetal extra virgen en botella de vidrio de un litro"));
  const QString id = catalogue->products(sandbox::SandboxCatalogue::kMainEstablishmentId).last().value("id").toString();
  for (const int width : kWidths) {
    if (!open("/products/" + id, width)) continue;
    for (int section = 0; section < 4; ++section) {
      auto* button = window()->findChild<QPushButton*>(QStringLiteral("ProductSectionButton%1").arg(section));
      ASSERT_TRUE(button);
      button->click();
      look(window(), QStringLiteral("product %1 px, %2").arg(width).arg(button->text()));
    }
  }
  faults.removeDuplicates();
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothThemes, FormTextFitTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& info) { return std::string(info.param == ThemeMode::dark ? "Dark" : "Light"); });

}  // namespace
}  // namespace tallora::testing
