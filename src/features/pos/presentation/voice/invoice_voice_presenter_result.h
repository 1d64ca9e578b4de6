#pragma once

namespace tallora {

// How the voice invoicing sheet closed, when it closed for a reason.
enum class InvoiceVoicePresenterResult { openConfirmation };

}  // namespace tallora
