// SPDX-License-Identifier: Apache-2.0
#pragma once
// A PDF file written page by page as a report run hands its pages over, so a
// long report is never held whole: each page's content is compressed and
// written as it comes, the report font's subset and the page tree at the
// end. The file appears under its name only when Finish succeeds; until then
// it is a file without a name (or a temporary file beside it), gone when the
// writer is dropped unfinished. Needs no GUI.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/page_items.h"
#include "output/files/output_file.h"
#include "output/files/page_writer.h"
#include "output/pdf/pdf_encryption.h"
#include "output/pdf/seal_image.h"

namespace billprint {

class PdfSigningKey;
class TimestampAuthority;

// How a document is written besides its pages: tagged (PDF/UA-1: a
// structure tree of headings, paragraphs and tables in reading order, the
// rest marked as artifacts) or not; archival (PDF/A-2a when tagged, PDF/A-2u
// when not) or encrypted with passwords, never both (an archival document is
// never encrypted); either signed or not.
struct PdfForm {
  bool tagged = true;
  bool archival = false;
  std::optional<PdfPasswords> passwords;
  // The SHA-256 (64 hexadecimal digits) of the job the document is made
  // from, recorded in its document information as /BillprintJobSHA256, a name
  // object: names are never encrypted, so a run reads it without the
  // password. Empty: nothing recorded.
  std::string jobSha256;
  // Whether the writer keeps the SHA-256 of the bytes it writes (Sha256()).
  bool digest = false;
  // The run's signing key (shared by its documents; none: unsigned). A
  // signed document carries one invisible certification signature that
  // permits no changes, covering the whole file.
  std::shared_ptr<const PdfSigningKey> signingKey;
  // The authority that time-stamps the signature (none: no time stamp). A
  // document whose stamp cannot be had is not written (Finish throws).
  std::shared_ptr<const TimestampAuthority> timestamp;
  // The seal's picture, drawn under the page's text at sealPlace on the
  // first page or on every page (none: no picture). One image object
  // serves every page that shows it.
  std::shared_ptr<const SealImage> seal;
  SealPlace sealPlace;
  bool sealOnEveryPage = false;
};

class PdfPageWriter : public PageWriter {
 public:
  // gbkTitle becomes the document title; the document is tagged. Throws
  // BillprintError when the file cannot be created or the report font is
  // not installed.
  PdfPageWriter(const std::string& path, std::string_view gbkTitle, int pageWidthTenths = 2100,
                int pageHeightTenths = 2970);
  // An A4 document whose temporary name, where the file system needs one,
  // follows temporaryTemplate (see OutputFile; empty: the default), in the
  // given form. An encrypted document's keys are derived here, and the
  // passwords cleared; its strings and streams are encrypted as they are
  // written.
  PdfPageWriter(const std::string& path, std::string_view gbkTitle,
                const std::string& temporaryTemplate, PdfForm form = {});
  // The same document, untagged, appended to a buffer of the caller's (a
  // print job held in memory); Finish then only ends the document.
  PdfPageWriter(std::string& buffer, std::string_view gbkTitle, int pageWidthTenths = 2100,
                int pageHeightTenths = 2970);
  ~PdfPageWriter() override;
  PdfPageWriter(const PdfPageWriter&) = delete;
  PdfPageWriter& operator=(const PdfPageWriter&) = delete;

  // WritePage or Finish after Finish is a std::logic_error.
  void WritePage(const Page& page) override;
  // Ends the document, complete on disk (or in the caller's buffer); a
  // document without pages is one blank sheet. Throws BillprintError.
  void Finish() override;
  // Ends the document as Finish does, its bytes on their way to the disk but
  // not waited for, and hands the file over (OutputFile::HandOver) to an
  // owner that puts it on disk and in place with others. Not for a caller's
  // buffer.
  OutputFile::Handed FinishAndHandOver();
  // Renames the finished file into place (nothing for a caller's buffer).
  void Commit() override;
  // After Finish or FinishAndHandOver, with PdfForm::digest: the SHA-256 of
  // the document's bytes as they were written, and their number.
  std::string Sha256() const;
  long long BytesWritten() const;

 private:
  void EndDocument();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace billprint
