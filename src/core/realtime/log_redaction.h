#pragma once

#include <QString>

namespace tallora {

// Masks secrets in a text before it is logged or shown: the values of token and
// password query parameters ("access_token=abc&x" → "access_token=***&x"), of
// "Authorization" headers and of "Bearer" credentials.
QString redactSecrets(const QString& text);

}  // namespace tallora
