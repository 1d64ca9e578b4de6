#pragma once

#include <QString>

#include <exception>

namespace tallora {

// The one Spanish sentence the documents show for any failure:
// `userMessageOf`, after the words a refused reply of the documents' server
// carries in its body (or its "not yet available" sentence for a 404).
QString documentError(std::exception_ptr error);

}  // namespace tallora
