#pragma once

#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/pos/domain/entities/pos_draft.h"

#include <QString>

#include <optional>

namespace tallora {

// A sale becomes an invoice, whose amounts carry twelve whole digits and
// cents: what a line adds to the total (its value and its taxes) and the
// sale's total must fit them before anything is sent.

// Why `line` cannot go on an invoice; none when it fits.
std::optional<QString> posLineRefusal(const PosItem& line);
// Why the sale cannot be invoiced for its amounts (the first line that does
// not fit, or its total with taxes and tip); none when it fits.
std::optional<QString> posSaleAmountRefusal(const PosDraft& draft);

}  // namespace tallora
