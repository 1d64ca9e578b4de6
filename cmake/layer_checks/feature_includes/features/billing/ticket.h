#pragma once

// The invoices reaching into the point of sale, which no line allows: the
// check must refuse it.
#include "features/pos/sale.h"
