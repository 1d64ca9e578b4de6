/*
 * Builds the modal dialogs of a document's detail as coroutines. Each one fills a titled panel,
 * wraps it in a BarrierDialog over `host` and suspends in openUntilClosed() until that dialog
 * closes. Where an answer is expected, it is a local of the coroutine that starts out as "no
 * answer": the accepting button's handler writes it and then accepts the dialog, while the
 * cancelling button just rejects. A dialog closed without an accepted answer therefore returns
 * none or false. The two histories share historyDialog() for the frame and historyCard() for each
 * record.
 */
#include "features/documents/presentation/widgets/document_dialogs.h"

#include "features/documents/application/document_detail_format.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/barrier_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora::document_dialogs {
namespace {

// The dialogs' lines: plain, a record's heading, and a muted fact under it.
constexpr TextLook kPlain{.style = TextStyle::caption};
constexpr TextLook kStrong{.style = TextStyle::emphasis, .weight = TextWeight::bold};
constexpr TextLook kMuted{.color = ColorRole::onSurfaceVariant};

// `label` wrapping and selectable, as every line of the dialogs is.
QLabel* selectable(QLabel* label) {
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A dialog panel: title, body, buttons on the right.
struct Panel {
  // `body` and `buttons` are layouts inside `frame`, so they live as long as it does. The frame
  // starts without a parent and is then handed to a BarrierDialog.
  QFrame* frame;
  QVBoxLayout* body;
  QHBoxLayout* buttons;
};

Panel panel(const QString& title) {
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("AppDialogPanel"));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(12);
  auto* heading = new QLabel(title);
  heading->setObjectName(QStringLiteral("DocumentDialogTitle"));
  setTextStyle(heading, TextStyle::amount);
  column->addWidget(heading);
  auto* body = new QVBoxLayout;
  column->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  // The stretch goes in before the buttons, so the ones added later sit against the right edge in
  // the order they are added.
  buttons->addStretch(1);
  column->addLayout(buttons);
  return {frame, body, buttons};
}

QPushButton* button(const QString& text, const char* variant) {
  auto* made = new QPushButton(text);
  made->setProperty("variant", variant);
  return made;
}

// A history's dialog: cards in a scroll under the title, "Cerrar" below.
struct HistoryDialog {
  // Callers append their cards to `column`, close it with a stretch, and then await `dialog`.
  Panel panel;
  QScrollArea* scroll;
  QVBoxLayout* column;
  BarrierDialog* dialog;
};

// Needs only the number of records: it sets the scroll's height and decides whether the empty
// notice appears. The cards themselves are added by the caller afterwards.
HistoryDialog historyDialog(QWidget* host, const QString& title, qsizetype count) {
  Panel p = panel(title);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("DocumentHistoryList"));
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  scroll->setWidget(list);
  // 80 pixels plus 110 for each record, up to 420: one record gives 190, three give 410, and four
  // would give 520 but stop at 420, past which the list scrolls. Zero counts as one, which leaves
  // room for the notice below.
  scroll->setMinimumHeight(std::min(420, 80 + 110 * int(std::max<qsizetype>(1, count))));
  p.body->addWidget(scroll);
  auto* dialog = new BarrierDialog(host, p.frame, true);
  dialog->setObjectName(QStringLiteral("DocumentHistoryDialog"));
  if (count == 0) column->addWidget(selectable(textLabel(QStringLiteral("No hay registros todavía."), kPlain)));
  QPushButton* close = button(QStringLiteral("Cerrar"), "text");
  QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
  p.buttons->addWidget(close);
  dialog->setPanelSize(650);
  return {p, scroll, column, dialog};
}

// Appends an empty card to `column` and returns the card's inner layout, for the caller to fill
// line by line.
QVBoxLayout* historyCard(QVBoxLayout* column) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("DocumentHistoryCard"));
  card->setProperty("card", true);
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(14, 12, 14, 12);
  column->addWidget(card);
  return inner;
}

}  // namespace

// The title and the records come by value, so the coroutine keeps its own copies in its frame
// while it is suspended, whatever the caller does with its originals.
QCoro::Task<std::optional<QString>> emailHistory(QWidget* host, QString title, QList<DocumentEmailRecord> records) {
  HistoryDialog shown = historyDialog(host, title, records.size());
  BarrierDialog* dialog = shown.dialog;
  // Lives in the coroutine's frame, which stays suspended while the dialog is open; this is what
  // lets the retry handlers write to it by reference.
  std::optional<QString> chosen;
  for (const DocumentEmailRecord& record : records) {
    QVBoxLayout* inner = historyCard(shown.column);
    inner->addWidget(selectable(textLabel(record.recipient, kStrong)));
    inner->addWidget(selectable(textLabel(QStringLiteral("Estado: ") + record.status + QStringLiteral(" · Intentos: ") +
                                              (record.attempts.isEmpty() ? QStringLiteral("0") : record.attempts),
                                          kMuted)));
    if (record.sentAt) {
      inner->addWidget(selectable(textLabel(QStringLiteral("Enviado: ") + documentTimestamp(*record.sentAt), kMuted)));
    }
    if (record.lastError) {
      inner->addWidget(selectable(textLabel(*record.lastError, {.style = TextStyle::caption, .color = ColorRole::error})));
    }
    if (record.retryable()) {
      QPushButton* retry = button(QStringLiteral("Reintentar este correo"), "tonal");
      // The id is copied into the handler, so each button keeps the id of its own e-mail once the
      // loop has moved on.
      QObject::connect(retry, &QPushButton::clicked, dialog, [&chosen, dialog, id = record.id] {
        // Stored before accept(), because closing the dialog is what lets the coroutine go on and
        // read it.
        chosen = id;
        dialog->accept();
      });
      inner->addWidget(retry, 0, Qt::AlignLeft);
    }
  }
  // Takes the spare height under the last card; without it a few cards would be stretched to fill
  // the scroll.
  shown.column->addStretch(1);
  co_await openUntilClosed(dialog);
  co_return chosen;
}

// Has no answer to give: the task just ends when the dialog closes.
QCoro::Task<> sriHistory(QWidget* host, QString title, QList<DocumentSriResponse> records) {
  HistoryDialog shown = historyDialog(host, title, records.size());
  for (const DocumentSriResponse& record : records) {
    QVBoxLayout* inner = historyCard(shown.column);
    // A response without a phase is headed "Respuesta", so the heading does not begin with the
    // separator.
    inner->addWidget(selectable(textLabel((record.phase.isEmpty() ? QStringLiteral("Respuesta") : record.phase) +
                                              QStringLiteral(" · ") + documentTimestamp(record.createdAt),
                                          kStrong)));
    inner->addWidget(selectable(textLabel(record.message, kMuted)));
  }
  shown.column->addStretch(1);
  co_await openUntilClosed(shown.dialog);
}

QCoro::Task<bool> confirmEmailRetry(QWidget* host) {
  Panel p = panel(QStringLiteral("Reintentar correo"));
  p.body->addWidget(
      selectable(textLabel(QStringLiteral("Si el proveedor aceptó el envío anterior pero no respondió, el destinatario "
                                          "podría recibirlo otra vez."),
                           kPlain)));
  auto* dialog = new BarrierDialog(host, p.frame, true);
  dialog->setObjectName(QStringLiteral("DocumentEmailRetryDialog"));
  // Only the "Reintentar" handler turns this true, so closing the dialog in another way counts as
  // a refusal.
  bool confirmed = false;
  QPushButton* cancel = button(QStringLiteral("Cancelar"), "text");
  QPushButton* retry = button(QStringLiteral("Reintentar"), "filled");
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
  QObject::connect(retry, &QPushButton::clicked, dialog, [&confirmed, dialog] {
    confirmed = true;
    dialog->accept();
  });
  p.buttons->addWidget(cancel);
  p.buttons->addWidget(retry);
  dialog->setPanelSize(440);
  co_await openUntilClosed(dialog);
  co_return confirmed;
}

QCoro::Task<std::optional<QString>> recipient(QWidget* host, QString current) {
  Panel p = panel(QStringLiteral("Correo del destinatario"));
  auto* caption = new QLabel(QStringLiteral("Correo electrónico"));
  caption->setProperty("textRole", "fieldLabel");
  auto* field = new QLineEdit(current);
  field->setObjectName(QStringLiteral("DocumentRecipientField"));
  field->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  field->setMinimumHeight(40);
  auto* problem = new QLabel;
  problem->setObjectName(QStringLiteral("DocumentRecipientError"));
  setTextLook(problem, {.style = TextStyle::caption, .color = ColorRole::error});
  problem->hide();
  p.body->addWidget(caption);
  p.body->addWidget(field);
  p.body->addWidget(problem);
  auto* dialog = new BarrierDialog(host, p.frame, true);
  dialog->setObjectName(QStringLiteral("DocumentRecipientDialog"));
  std::optional<QString> address;
  QPushButton* cancel = button(QStringLiteral("Cancelar"), "text");
  QPushButton* save = button(QStringLiteral("Guardar y enviar"), "filled");
  QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
  // An address that fails the check returns before accept(): the dialog stays open with the error
  // shown, and the user can correct the text and try again.
  QObject::connect(save, &QPushButton::clicked, dialog, [&address, dialog, field, problem] {
    static const QRegularExpression valid(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString typed = field->text().trimmed();
    if (!valid.match(typed).hasMatch()) {
      problem->setText(QStringLiteral("Correo inválido"));
      problem->show();
      return;
    }
    address = typed;
    dialog->accept();
  });
  // Enter goes through the button's own click, so it meets the same check as the mouse.
  QObject::connect(field, &QLineEdit::returnPressed, save, &QPushButton::click);
  p.buttons->addWidget(cancel);
  p.buttons->addWidget(save);
  dialog->setPanelSize(440);
  co_await openUntilClosed(dialog);
  co_return address;
}

}  // namespace tallora::document_dialogs
