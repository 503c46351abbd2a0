// SPDX-License-Identifier: Apache-2.0
#pragma once
// What makes a document archival (PDF/A-2, conformance level A when it is
// tagged, U when it is not: every character maps to Unicode) and what tells
// that a tagged document is accessible (PDF/UA-1): XMP metadata naming the
// parts and conformance it keeps and repeating the title, producer, creator
// tool and creation date of the Info dictionary, and for an archival
// document an sRGB output intent with its ICC profile embedded. The rest of
// the rules the writer keeps for every document (fonts embedded with their
// ToUnicode maps, no transparency, a document ID); an archival document is
// never encrypted.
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

// What a document's metadata says it conforms to.
struct PdfConformance {
  bool archival = false;  // PDF/A-2: level A when tagged, U when not
  bool tagged = false;    // PDF/UA-1
};

// The XMP packet of a document (UTF-8, uncompressed in the file). An
// archival document that is tagged describes the PDF/UA identifier's schema,
// as PDF/A asks of a schema it does not know.
std::string DocumentXmp(const PdfDescription& description, PdfConformance conformance);

// The sRGB ICC profile the output intent embeds, read once per process from
// the file the build names (BILLPRINT_SRGB_PROFILE). Throws BillprintError
// when it cannot be read or is not an RGB profile.
const std::string& SrgbProfile();

// Writes the metadata stream and returns the catalog's entry for it
// ("/Metadata n 0 R").
std::string WriteMetadata(PdfObjects& objects, const PdfDescription& description,
                          PdfConformance conformance);

// Writes the metadata stream and the ICC profile and returns the entries the
// catalog adds ("/Metadata n 0 R/OutputIntents[...]").
std::string WriteArchivalObjects(PdfObjects& objects, const PdfDescription& description,
                                 PdfConformance conformance);

}  // namespace billprint
