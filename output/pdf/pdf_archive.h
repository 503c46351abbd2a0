// SPDX-License-Identifier: Apache-2.0
#pragma once
// What makes a document archival (PDF/A-2, conformance level B): XMP
// metadata naming the PDF/A part and conformance and repeating the title,
// producer, creator tool and creation date of the Info dictionary, and an
// sRGB output intent with its ICC profile embedded. The rest of the rules
// the writer keeps for every document (fonts embedded, no transparency, a
// document ID); an archival document is never encrypted.
#include <string>
#include <string_view>

namespace billprint {

class PdfObjects;

// The document's description, as the Info dictionary gives it.
struct PdfDescription {
  std::string titleUtf8;
  std::string creator;
  std::string producer;
  std::string creationDate;  // "D:YYYYMMDDHHmmSSZ"
};

// The XMP packet of an archival document (UTF-8, uncompressed in the file).
std::string ArchivalXmp(const PdfDescription& description);

// The sRGB ICC profile the output intent embeds, read once per process from
// the file the build names (BILLPRINT_SRGB_PROFILE). Throws BillprintError
// when it cannot be read or is not an RGB profile.
const std::string& SrgbProfile();

// Writes the metadata stream and the ICC profile and returns the entries the
// catalog adds ("/Metadata n 0 R/OutputIntents[...]").
std::string WriteArchivalObjects(PdfObjects& objects, const PdfDescription& description);

}  // namespace billprint
