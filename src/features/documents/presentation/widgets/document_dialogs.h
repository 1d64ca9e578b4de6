#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace tallora {

// The dialogs of a document's detail, each open until the user answers.
namespace document_dialogs {

// A history ("emails" or "sri-responses") in cards; for a failed or uncertain
// e-mail, "Reintentar este correo" closes it with that e-mail's id.
QCoro::Task<std::optional<QString>> history(QWidget* host, QString title, QString suffix, QList<QJsonObject> records);
// "Reintentar correo": true only for "Reintentar".
QCoro::Task<bool> confirmEmailRetry(QWidget* host);
// "Correo del destinatario": the trimmed valid address, or none when cancelled.
QCoro::Task<std::optional<QString>> recipient(QWidget* host, QString current);

}  // namespace document_dialogs
}  // namespace tallora
