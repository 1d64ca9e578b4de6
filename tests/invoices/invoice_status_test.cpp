/*
 * Runs a table of raw status strings through the invoice_status functions and checks the wording
 * and tone each gives for the list, the pill and the timeline. A row pairs one spelling with its
 * expected results, so covering a new status means adding a row.
 */
#include "features/billing/invoice/presentation/state/invoice_status.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using Tone = InvoiceStatusTone;

struct StatusCase {
  const char* status;
  const char* listLabel;
  Tone listTone;
  // Can differ from listLabel: "autorizado " loses its trailing blank in both, but only the pill
  // turns it into capitals.
  const char* pillLabel;
  const char* timelineTitle;
  // Separate from listTone because the two may disagree: DEVUELTA is other in the list yet failed
  // here, and RECIBIDA is other there yet done here.
  Tone timelineTone;
};

// Colour and label agree whatever the spelling: the tax authority writes
// "NO AUTORIZADO" with a blank, which must never read as authorised.
TEST(InvoiceStatus, EverySpellingGetsTheLabelAndColourOfItsMeaning) {
  const StatusCase cases[] = {
      {"AUTORIZADO", "AUTORIZADO", Tone::done, "AUTORIZADO", "Factura autorizada", Tone::done},
      {"NO AUTORIZADO", "NO AUTORIZADO", Tone::failed, "NO AUTORIZADO", "Factura no autorizada", Tone::failed},
      {"NO_AUTORIZADO", "NO AUTORIZADO", Tone::failed, "NO AUTORIZADO", "Factura no autorizada", Tone::failed},
      {"autorizado ", "autorizado", Tone::done, "AUTORIZADO", "Factura autorizada", Tone::done},
      {"ride generado", "AUTORIZADO", Tone::done, "AUTORIZADO", "ride generado", Tone::done},
      {"DEVUELTA", "DEVUELTA", Tone::other, "DEVUELTA", "DEVUELTA", Tone::failed},
      {"XML_GENERADO", "XML GENERADO", Tone::inProgress, "XML GENERADO", "XML GENERADO", Tone::inProgress},
      {"RECIBIDA", "RECIBIDA", Tone::other, "RECIBIDA", "Factura recibida", Tone::done},
      {"PENDIENTE", "PENDIENTE", Tone::other, "PENDIENTE", "PENDIENTE", Tone::other},
      {"ALGO_NUEVO", "ALGO NUEVO", Tone::other, "ALGO NUEVO", "ALGO NUEVO", Tone::other},
  };
  for (const StatusCase& c : cases) {
    // Names the row in failure messages, since the checks below don't stop the loop.
    SCOPED_TRACE(c.status);
    const QString status = QString::fromUtf8(c.status);
    EXPECT_EQ(invoice_status::listLabel(status), QString::fromUtf8(c.listLabel));
    EXPECT_EQ(invoice_status::listTone(status), c.listTone);
    EXPECT_EQ(invoice_status::pillLabel(status), QString::fromUtf8(c.pillLabel));
    // Compared with listTone on purpose: pill and list must share one tone per status.
    EXPECT_EQ(invoice_status::pillTone(status), c.listTone);
    EXPECT_EQ(invoice_status::timelineTitle(status), QString::fromUtf8(c.timelineTitle));
    EXPECT_EQ(invoice_status::timelineTone(status), c.timelineTone);
  }
}

}  // namespace
}  // namespace tallora
