#pragma once

#include <cups/cups.h>

namespace tallora::host {

// The CUPS client library, loaded on first use instead of with the program:
// printing is rare, and libcups brings some twenty libraries (TLS, Kerberos,
// Avahi) that would otherwise be mapped from the start.
struct CupsLibrary {
  decltype(&::cupsCreateJob) createJob;
  decltype(&::cupsStartDocument) startDocument;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsFinishDocument) finishDocument;
  decltype(&::cupsCancelJob2) cancelJob2;
  decltype(&::cupsGetDests2) getDests2;
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsFreeDests) freeDests;

  // The library's calls, loaded once; null when libcups cannot be loaded.
  static const CupsLibrary* get();
};

}  // namespace tallora::host
