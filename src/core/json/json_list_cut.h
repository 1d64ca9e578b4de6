#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace tallora::json {

// The JSON text `body` with the list found under `path` (object keys from the
// top, e.g. {"data", "content"}) cut after its first `keep` items, the rest of
// the text unchanged, so decoding a page that a server sent far longer than
// asked costs the page and not the whole list. The items past `keep` are only
// scanned for where they end, never decoded. `body` comes back as it was when
// the list is no longer than `keep`, when `path` does not lead to a list, or
// when the text is not well formed as far as it was scanned: decoding it then
// gives the same result or error as ever.
QByteArray cutListAfter(const QByteArray& body, const QByteArrayList& path, qsizetype keep);

}  // namespace tallora::json
