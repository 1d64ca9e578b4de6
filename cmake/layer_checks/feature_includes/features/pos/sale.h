#pragma once

// The point of sale building on the invoices, as its line allows.
#include "features/billing/ticket.h"
