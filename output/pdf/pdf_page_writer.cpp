// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_page_writer.h"

#include <sys/random.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "billprint_version.h"
#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "common/secret_text.h"
#include "output/files/output_file.h"
#include "output/pdf/document_font.h"
#include "output/pdf/font_chain.h"
#include "output/pdf/page_content.h"
#include "output/pdf/pdf_archive.h"
#include "output/pdf/pdf_encryption.h"
#include "output/pdf/pdf_objects.h"
#include "output/pdf/pdf_signing_key.h"
#include "output/pdf/pdf_syntax.h"
#include "output/pdf/sha256.h"
#include "output/pdf/signature_timestamp.h"
#include "output/pdf/structure_tree.h"

namespace billprint {
namespace {

// The fixed objects: the pages name the font and the page tree before
// either is written.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kInfo = 3;
constexpr int kFont = 4;

// A tagged document's language: the statements are written in Chinese.
constexpr std::string_view kLanguage = "zh-CN";

// The content of a statement's page in the clear is a few kilobytes.
constexpr std::size_t kSecretPageRoom = 64 * 1024;

// A document ID: 16 bytes nobody else's document has.
std::string NewDocumentId() {
  unsigned char bytes[16] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = static_cast<unsigned char>(now >> (8 * (i % 8)) ^ i * 131);
    }
  }
  std::string hex;
  for (std::size_t i = 0; i < sizeof bytes; i += 2) {
    AppendHex16(hex, static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]));
  }
  return hex;
}

std::string PdfDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
  return text;
}

}  // namespace

struct PdfPageWriter::State {
  State(std::unique_ptr<OutputFile> output, std::string* buffer, std::string_view gbkTitle,
        int widthTenths, int heightTenths, PdfForm documentForm = {})
      : file(std::move(output)),
        callerBuffer(buffer),
        form(std::move(documentForm)),
        encryption(form.passwords ? std::make_unique<PdfEncryption>(*form.passwords) : nullptr),
        // A signed document's digest comes from the signature's own.
        digest(form.digest && !form.signingKey ? std::make_unique<billprint::Sha256>() : nullptr),
        objects([this](std::string_view bytes) { Put(bytes); }, encryption.get()),
        structure(form.tagged ? std::make_unique<StructureTree>(objects) : nullptr),
        fonts(FontChain::Shared(), kFont),
        content(fonts),
        title(GbkToUtf8(gbkTitle)),
        width(widthTenths),
        height(heightTenths) {
    // The keys are derived: the passwords are not needed again.
    form.passwords.reset();
    // Room for any page a statement has, so that a page's content never
    // moves (leaving a copy) as it is written.
    if (encryption) pageText.reserve(kSecretPageRoom);
  }

  // What an encrypting writer held in the clear, overwritten.
  void WipePlainText() {
    if (!encryption) return;
    WipeString(pageText);
    WipeString(title);
  }

  void WritePage(const Page& page) {
    const int pageObject = objects.Reserve();
    const int structParents = structure ? structure->BeginPage(pageObject) : -1;
    const unsigned faces = content.Write(page, width, height, pageText, structure.get());
    if (structure) structure->EndPage();
    const bool sealed = form.seal && (form.sealOnEveryPage || pages.empty());
    if (sealed) {
      // The seal stands beside the document's signature: no text of its own.
      pageText.insert(0, structure ? "/Artifact<</Type/Layout>>BDC\n" + SealDrawing() + "EMC\n"
                                   : SealDrawing());
    }
    // A page larger than any before: more room for the next one.
    if (encryption) ReserveWiping(pageText, pageText.size());
    const int contentObject = objects.Reserve();
    objects.WriteStream(contentObject, pageText);
    std::string body = "<</Type/Page/Parent 2 0 R/MediaBox[0 0 ";
    AppendPdfNumber(body, width * 72.0 / 254.0);
    body += ' ';
    AppendPdfNumber(body, height * 72.0 / 254.0);
    body += "]/Resources<</Font<</F1 4 0 R";
    for (std::size_t face = 1; face < fonts.Chain().FaceCount(); ++face) {
      if ((faces >> face & 1U) == 0) continue;
      body += "/F";
      AppendPdfInteger(body, static_cast<long long>(face + 1));
      body += ' ';
      AppendPdfInteger(body, fonts.FontObject(face, objects));
      body += " 0 R";
    }
    body += ">>";
    if (sealed) {
      body += "/XObject<</Seal ";
      AppendPdfInteger(body, SealObject());
      body += " 0 R>>";
    }
    body += ">>";
    // The signature's field, invisible, on the first page; a tagged page
    // with annotations takes them in the order of its structure.
    if (signatureField != 0 && pages.empty()) {
      body += "/Annots[";
      AppendPdfInteger(body, signatureField);
      body += " 0 R]";
      if (structure) body += "/Tabs/S";
    }
    if (structure) {
      body += "/StructParents ";
      AppendPdfInteger(body, structParents);
    }
    body += "/Contents ";
    AppendPdfInteger(body, contentObject);
    body += " 0 R>>";
    objects.Write(pageObject, body);
    pages.push_back(pageObject);
  }

  // Bytes of the finished document to where it is written.
  void Put(std::string_view bytes) {
    written += static_cast<long long>(bytes.size());
    if (digest) digest->Update(bytes);
    if (callerBuffer != nullptr) {
      callerBuffer->append(bytes);
    } else if (!file->Write(bytes.data(), bytes.size())) {
      file->CheckWrites();
    }
  }

  // The seal's picture, placed by its matrix, drawn before (under) the
  // page's text.
  std::string SealDrawing() const {
    const SealImage& image = *form.seal;
    const double w = form.sealPlace.width * 72.0 / 254.0;
    const double h = w * image.Height() / image.Width();
    const double x = form.sealPlace.left * 72.0 / 254.0;
    const double y = (height - form.sealPlace.top) * 72.0 / 254.0 - h;
    std::string drawing = "q ";
    AppendPdfNumber(drawing, w);
    drawing += " 0 0 ";
    AppendPdfNumber(drawing, h);
    drawing += ' ';
    AppendPdfNumber(drawing, x);
    drawing += ' ';
    AppendPdfNumber(drawing, y);
    drawing += " cm /Seal Do Q\n";
    return drawing;
  }

  int SealObject() {
    if (sealImage == 0) sealImage = objects.Reserve();
    return sealImage;
  }

  // The one image object of the seal, with its soft mask when the picture
  // has transparency.
  void WriteSeal() {
    const SealImage& image = *form.seal;
    std::string size = "/Width ";
    AppendPdfInteger(size, image.Width());
    size += "/Height ";
    AppendPdfInteger(size, image.Height());
    size += "/BitsPerComponent 8";
    std::string dictionary = "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceRGB";
    if (!image.Alpha().empty()) {
      const int mask = objects.Reserve();
      objects.WriteStream(mask, image.Alpha(),
                          "/Type/XObject/Subtype/Image" + size + "/ColorSpace/DeviceGray");
      dictionary += "/SMask ";
      AppendPdfInteger(dictionary, mask);
      dictionary += " 0 R";
    }
    objects.WriteStream(sealImage, image.Rgb(), dictionary);
  }

  void Finish() {
    if (pages.empty()) WritePage(Page{});
    if (sealImage != 0) WriteSeal();
    fonts.Write(objects);
    std::string body = "<</Type/Pages/Count ";
    AppendPdfInteger(body, static_cast<long long>(pages.size()));
    body += "/Kids[";
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) body += ' ';
      AppendPdfInteger(body, pages[i]);
      body += " 0 R";
    }
    body += "]>>";
    objects.Write(kPageTree, body);
    PdfDescription description{title, "billprint", "billprint " BILLPRINT_VERSION, PdfDateNow()};
    body = "<</Type/Catalog/Pages 2 0 R";
    const PdfConformance conformance{form.archival, structure != nullptr};
    if (structure) {
      body += structure->Finish();
      // ASCII: a literal string as it is.
      body += "/Lang(";
      body += kLanguage;
      body += ')';
      body += "/ViewerPreferences<</DisplayDocTitle true>>";
    }
    if (form.archival) {
      body += WriteArchivalObjects(objects, description, conformance);
    } else if (structure) {
      body += WriteMetadata(objects, description, conformance);
    }
    if (encryption) body += PdfEncryption::CatalogEntries();
    if (signatureField != 0) body += SignatureCatalogEntries();
    body += ">>";
    objects.Write(kCatalog, body);
    body = "<</Title";
    AppendPdfTextString(body, description.titleUtf8);
    // ASCII without parentheses or backslashes: literal strings as they are.
    body += "/Creator(" + description.creator + ")/Producer(" + description.producer +
            ")/CreationDate(" + description.creationDate + ")";
    // A name, never encrypted: read without the password (hexadecimal digits
    // need no escapes in a name).
    if (IsSha256Hex(form.jobSha256)) body += "/BillprintJobSHA256/" + form.jobSha256;
    body += ">>";
    objects.Write(kInfo, body);
    if (encryption) {  // the title
      WipeString(body);
      WipeString(description.titleUtf8);
    }
    if (signatureField != 0) {
      objects.Finish(kCatalog, kInfo, NewDocumentId(), SignatureSlot(description.creationDate));
    } else {
      objects.Finish(kCatalog, kInfo, NewDocumentId());
    }
    WipePlainText();
    if (digest) sha256 = digest->HexDigest();
    if (form.digest && signatureField != 0) sha256 = objects.SignedFileSha256();
  }

  // The signature's objects are numbered before any page names them; the
  // document is digested from its first byte.
  void PrepareSignature() {
    if (!form.signingKey) return;
    objects.HashAsWritten();
    signatureField = objects.Reserve();
    signatureDictionary = objects.Reserve();
  }

  // The signature field (an invisible widget, printed with the page but of
  // no size) and the catalog's entries that make the signature the
  // document's certification: no change permitted.
  std::string SignatureCatalogEntries() {
    std::string field = "<</Type/Annot/Subtype/Widget/FT/Sig/F 132/Rect[0 0 0 0]/T(Seal)/V ";
    AppendPdfInteger(field, signatureDictionary);
    field += " 0 R/P ";
    AppendPdfInteger(field, pages.front());
    field += " 0 R>>";
    objects.Write(signatureField, field);
    std::string entries = "/AcroForm<</Fields[";
    AppendPdfInteger(entries, signatureField);
    entries += " 0 R]/SigFlags 3>>/Perms<</DocMDP ";
    AppendPdfInteger(entries, signatureDictionary);
    entries += " 0 R>>";
    return entries;
  }

  PdfSignatureSlot SignatureSlot(const std::string& pdfDate) const {
    PdfSignatureSlot slot;
    slot.number = signatureDictionary;
    slot.entries =
        "/Type/Sig/Filter/Adobe.PPKLite/SubFilter/ETSI.CAdES.detached/M(" + pdfDate +
        ")/Reference[<</Type/SigRef/TransformMethod/DocMDP/TransformParams<</Type/TransformParams"
        "/P 1/V/1.2>>>>]";
    slot.contentsBytes = form.signingKey->SignatureRoom();
    slot.sign = [key = form.signingKey](std::string_view documentDigest) {
      return key->SignDigest(documentDigest);
    };
    if (form.timestamp) {
      slot.contentsBytes += kTimestampTokenRoom;
      slot.sign = [key = form.signingKey,
                   authority = form.timestamp](std::string_view documentDigest) {
        return key->SignDigest(documentDigest, [&authority](std::string_view signatureValue) {
          return SignatureTimestampToken(*authority, signatureValue);
        });
      };
    }
    return slot;
  }

  std::unique_ptr<OutputFile> file;  // none when writing into a caller's buffer
  std::string* callerBuffer;
  PdfForm form;                               // its passwords cleared once the keys are derived
  std::unique_ptr<PdfEncryption> encryption;  // none for a document in the clear
  std::unique_ptr<billprint::Sha256> digest;  // PdfForm::digest: of the bytes written
  long long written = 0;
  std::string sha256;  // the digest once the document is finished
  PdfObjects objects;
  std::unique_ptr<StructureTree> structure;  // none for an untagged document
  DocumentFonts fonts;
  PageContent content;
  std::string title;  // UTF-8
  int width;
  int height;
  std::vector<int> pages;
  int sealImage = 0;       // 0: no page shows the seal yet
  int signatureField = 0;  // 0: not signed
  int signatureDictionary = 0;
  std::string pageText;
  bool open = true;
};

namespace {

std::unique_ptr<OutputFile> NewFile(const std::string& path, const std::string& temporaryTemplate) {
  return std::make_unique<OutputFile>(path, "PDF file", temporaryTemplate);
}

void ReserveFixedObjects(PdfObjects& objects) {
  for (int number = 1; number <= kFont; ++number) objects.Reserve();
}

}  // namespace

PdfPageWriter::PdfPageWriter(const std::string& path, std::string_view gbkTitle,
                             int pageWidthTenths, int pageHeightTenths) {
  if (pageWidthTenths <= 0 || pageHeightTenths <= 0) {
    throw BillprintError(MessageId::PdfFileNotWritten, {path, MessageId::PageSizeNotPositive});
  }
  state_ = std::make_unique<State>(NewFile(path, {}), nullptr, gbkTitle, pageWidthTenths,
                                   pageHeightTenths);
  ReserveFixedObjects(state_->objects);
}

PdfPageWriter::PdfPageWriter(const std::string& path, std::string_view gbkTitle,
                             const std::string& temporaryTemplate, PdfForm form) {
  if (form.archival && form.passwords) {
    throw BillprintError("Cannot write PDF file " + path +
                         ": an archival (PDF/A) document cannot be encrypted");
  }
  // The colour profile is read before anything is written.
  if (form.archival) SrgbProfile();
  state_ = std::make_unique<State>(NewFile(path, temporaryTemplate), nullptr, gbkTitle, 2100, 2970,
                                   std::move(form));
  ReserveFixedObjects(state_->objects);
  state_->PrepareSignature();
}

PdfPageWriter::PdfPageWriter(std::string& buffer, std::string_view gbkTitle, int pageWidthTenths,
                             int pageHeightTenths) {
  if (pageWidthTenths <= 0 || pageHeightTenths <= 0) {
    throw BillprintError(MessageId::PdfDocumentNotWritten, {MessageId::PageSizeNotPositive});
  }
  PdfForm untagged;
  untagged.tagged = false;
  state_ = std::make_unique<State>(nullptr, &buffer, gbkTitle, pageWidthTenths, pageHeightTenths,
                                   std::move(untagged));
  ReserveFixedObjects(state_->objects);
}

PdfPageWriter::~PdfPageWriter() {
  // Unfinished (a failed run): nothing more reaches the disk.
  if (state_ && state_->open && state_->file) state_->file->Drop();
  if (state_) state_->WipePlainText();
}

void PdfPageWriter::WritePage(const Page& page) {
  if (!state_ || !state_->open) throw std::logic_error("The PDF document is already closed");
  state_->WritePage(page);
}

void PdfPageWriter::Finish() {
  EndDocument();
  if (state_->file) state_->file->Complete();
}

OutputFile::Handed PdfPageWriter::FinishAndHandOver() {
  EndDocument();
  if (!state_->file) throw std::logic_error("The PDF document is written into a buffer");
  return state_->file->HandOver();
}

void PdfPageWriter::EndDocument() {
  if (!state_ || !state_->open) throw std::logic_error("The PDF document is already closed");
  state_->open = false;
  try {
    state_->Finish();
  } catch (const BillprintError& error) {
    // A failed write has its message already; anything else is said of
    // the file.
    if (!state_->file) throw BillprintError(MessageId::PdfDocumentNotWritten, {error.Wording()});
    if (state_->file->Failed()) throw;
    state_->file->Fail(error.Wording());
  }
}

void PdfPageWriter::Commit() {
  if (state_ && state_->file) state_->file->Commit();
}

std::string PdfPageWriter::Sha256() const { return state_ ? state_->sha256 : std::string(); }

long long PdfPageWriter::BytesWritten() const { return state_ ? state_->written : 0; }

}  // namespace billprint
