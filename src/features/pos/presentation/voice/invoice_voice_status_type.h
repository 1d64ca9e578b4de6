#pragma once

namespace tallora {

// What the voice invoicing sheet shows it is doing.
enum class InvoiceVoiceStatusType { idle, listening, processing, completed, error };

}  // namespace tallora
