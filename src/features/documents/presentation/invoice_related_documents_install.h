#pragma once

namespace tallora {

class ProviderContainer;

// Gives the invoice detail the documents' entry points: the menu of related
// documents for the wide layout and the sheet for the narrow one.
void installInvoiceRelatedDocuments(ProviderContainer& container);

}  // namespace tallora
