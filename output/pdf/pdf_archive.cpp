// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_archive.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/billprint_error.h"
#include "output/pdf/pdf_objects.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

// Builds the XMP packet that describes a document and writes the objects an archival one adds. The
// packet is assembled as text from the description and the conformance flags, with the title,
// creator and producer escaped and the creation date rewritten from its PDF form. Writing the
// metadata stream yields a catalog entry, and the archival path extends that entry with an output
// intent pointing at the embedded colour profile. The caller has to put the returned entries into
// the catalog, since nothing here writes it.
void AppendXmlText(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters other than tab and line ends are not XML.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out += ' ';
        } else {
          out += c;
        }
    }
  }
}

// "D:YYYYMMDDHHmmSSZ" as an XMP date, "YYYY-MM-DDTHH:mm:SSZ": the same instant.
std::string XmpDate(std::string_view pdfDate) {
  // Seventeen is "D:" plus fourteen digits plus the Z at index 16. With the length settled first,
  // the fixed offsets below stay in range.
  if (pdfDate.size() != 17 || pdfDate.substr(0, 2) != "D:" || pdfDate[16] != 'Z') {
    throw std::logic_error("a PDF date is not D:YYYYMMDDHHmmSSZ");
  }
  const std::string_view d = pdfDate.substr(2);
  std::string text;
  // With the prefix gone, the year starts at 0, the month at 4, the day at 6, the hour at 8, the
  // minute at 10 and the second at 12.
  text.append(d.substr(0, 4)).append("-").append(d.substr(4, 2)).append("-");
  text.append(d.substr(6, 2)).append("T").append(d.substr(8, 2)).append(":");
  text.append(d.substr(10, 2)).append(":").append(d.substr(12, 2)).append("Z");
  return text;
}

std::string ReadProfile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An ICC profile's header: its size (big-endian) at 0, the colour space
  // "RGB " at 16, the signature "acsp" at 36.
  if (!file.eof() && !file) bytes.clear();
  // The size test comes first so that both comparisons lie within the bytes. A file that could not
  // be opened yields no bytes and is refused here too.
  if (bytes.size() < 128 || bytes.compare(16, 4, "RGB ") != 0 ||
      bytes.compare(36, 4, "acsp") != 0) {
    throw BillprintError(std::string("Cannot read the sRGB colour profile ") + path +
                         " (an archival PDF embeds it)");
  }
  return bytes;
}

// The PDF/UA identifier's schema, described as PDF/A asks of a schema
// outside its own list.
constexpr std::string_view kPdfUaSchema =
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
    "    xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
    "    xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
    "   <pdfaExtension:schemas>\n"
    "    <rdf:Bag>\n"
    "     <rdf:li rdf:parseType=\"Resource\">\n"
    "      <pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
    "      <pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
    "      <pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
    "      <pdfaSchema:property>\n"
    "       <rdf:Seq>\n"
    "        <rdf:li rdf:parseType=\"Resource\">\n"
    "         <pdfaProperty:name>part</pdfaProperty:name>\n"
    "         <pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
    "         <pdfaProperty:category>internal</pdfaProperty:category>\n"
    "         <pdfaProperty:description>The part of ISO 14289 the document conforms "
    "to</pdfaProperty:description>\n"
    "        </rdf:li>\n"
    "       </rdf:Seq>\n"
    "      </pdfaSchema:property>\n"
    "     </rdf:li>\n"
    "    </rdf:Bag>\n"
    "   </pdfaExtension:schemas>\n"
    "  </rdf:Description>\n";

}  // namespace

// Appends the packet from top to bottom, so the order of the statements is the order of the XML.
// The date is converted first, and a malformed one throws before any text is built.
std::string DocumentXmp(const PdfDescription& description, PdfConformance conformance) {
  const std::string date = XmpDate(description.creationDate);
  std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "  <rdf:Description rdf:about=\"\"\n";
  // A prefix must be declared on the element before properties use it. These two conditions
  // therefore have to match the ones that write the pdfaid and pdfuaid properties below.
  if (conformance.archival) xmp += "    xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n";
  if (conformance.tagged) xmp += "    xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"\n";
  xmp +=
      "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
      "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
      "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
  if (conformance.archival) {
    xmp += "   <pdfaid:part>2</pdfaid:part>\n   <pdfaid:conformance>";
    xmp += conformance.tagged ? 'A' : 'U';
    xmp += "</pdfaid:conformance>\n";
  }
  if (conformance.tagged) xmp += "   <pdfuaid:part>1</pdfuaid:part>\n";
  xmp +=
      "   <dc:format>application/pdf</dc:format>\n"
      "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">";
  // These strings may hold markup characters: a title "A & B" must be written as "A &amp; B" or
  // the packet is no longer well-formed XML.
  AppendXmlText(xmp, description.titleUtf8);
  xmp += "</rdf:li></rdf:Alt></dc:title>\n   <xmp:CreatorTool>";
  AppendXmlText(xmp, description.creator);
  xmp += "</xmp:CreatorTool>\n   <xmp:CreateDate>" + date + "</xmp:CreateDate>\n";
  xmp += "   <pdf:Producer>";
  AppendXmlText(xmp, description.producer);
  xmp +=
      "</pdf:Producer>\n"
      "  </rdf:Description>\n";
  // The schema is an rdf:Description of its own, so it goes after the main one has closed and
  // before rdf:RDF does.
  if (conformance.archival && conformance.tagged) xmp += kPdfUaSchema;
  xmp +=
      " </rdf:RDF>\n"
      "</x:xmpmeta>\n"
      "<?xpacket end=\"r\"?>";
  return xmp;
}

const std::string& SrgbProfile() {
  // Read on the first call, and later calls return the same string. If reading throws, the static
  // stays uninitialised and the next call tries again.
  static const std::string profile = ReadProfile(BILLPRINT_SRGB_PROFILE);
  return profile;
}

std::string WriteMetadata(PdfObjects& objects, const PdfDescription& description,
                          PdfConformance conformance) {
  // The object number is reserved first because both the stream and the catalog entry need it.
  const int metadata = objects.Reserve();
  // Uncompressed, so that a reader that does not parse PDF finds it (and a
  // document's size never changes with the date it carries).
  objects.WritePlainStream(metadata, DocumentXmp(description, conformance),
                           "/Type/Metadata/Subtype/XML");
  std::string entry = "/Metadata ";
  AppendPdfInteger(entry, metadata);
  entry += " 0 R";
  return entry;
}

std::string WriteArchivalObjects(PdfObjects& objects, const PdfDescription& description,
                                 PdfConformance conformance) {
  // Fetched before anything is written, so an unreadable profile throws with no object reserved or
  // written by this call.
  const std::string& profile = SrgbProfile();
  std::string entries = WriteMetadata(objects, description, conformance);
  const int iccProfile = objects.Reserve();
  // Three components, in keeping with the RGB colour space ReadProfile insists on.
  objects.WriteStream(iccProfile, profile, "/N 3");
  entries +=
      "/OutputIntents[<</Type/OutputIntent/S/GTS_PDFA1"
      "/OutputConditionIdentifier(sRGB IEC61966-2.1)/RegistryName(http://www.color.org)"
      "/Info(sRGB IEC61966-2.1)/DestOutputProfile ";
  // Completes the reference left open above: for object 8 the entries end in "/DestOutputProfile 8
  // 0 R>>]".
  AppendPdfInteger(entries, iccProfile);
  entries += " 0 R>>]";
  return entries;
}

}  // namespace billprint
