#pragma once

// The invoices reaching up into the point of sale: the check must refuse it.
#include "features/pos/sale.h"
