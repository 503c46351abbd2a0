// SPDX-License-Identifier: Apache-2.0
// billprint-render: lays out the statement of a print job file without a
// printer or a window, and writes its pages as PDF, PNG and/or JSON. The job
// file is never deleted. See render_options.cpp for the command line.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "billprint_version.h"
#include "common/billprint_error.h"
#include "common/gbk_codec.h"
#include "common/heap_reuse.h"
#include "common/termination.h"
#include "job/error_text.h"
#include "job/job_lines.h"
#include "job/render_job.h"
#include "layouts/alignment_page.h"
#include "layouts/layout_registry.h"
#include "output/files/json_page_writer.h"
#include "output/files/page_writer.h"
#include "output/pdf/font_chain.h"
#include "output/pdf/pdf_page_writer.h"
#include "output/pdf/sha256.h"
#include "programs/billprint-render/png_pages.h"
#include "render/output_paths.h"
#include "render/render_options.h"
#include "render/statement_passwords.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitJobFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoLayout = 3;

// The outputs the options ask for, with title (GBK) where a format keeps one,
// the PDF in the given form.
billprint::PageWriters Outputs(const billprint::RenderOptions& options, const std::string& title,
                               billprint::PdfForm pdfForm) {
  billprint::PageWriters outputs;
  if (options.jsonPath) {
    outputs.Add(std::make_unique<billprint::JsonPageWriter>(*options.jsonPath, title));
  }
  if (options.pdfPath) {
    outputs.Add(std::make_unique<billprint::PdfPageWriter>(*options.pdfPath, title, std::string(),
                                                           std::move(pdfForm)));
  }
  if (options.pngPrefix) {
    outputs.Add(billprint::PngPages(*options.pngPrefix, options.pngDpi));
  }
  return outputs;
}

// The pre-printed form's alignment page as it is designed: a file is never
// moved by a printer's offsets.
int RenderAlignmentPage(const billprint::RenderOptions& options) {
  billprint::RenderedReport sheet = billprint::PreprintedFormAlignmentPage(billprint::AlignmentNote(
      {"not moved: x +0.0 mm, y +0.0 mm (billprint --alignment-page moves it by",
       "the offsets of the printer it prints on)"}));
  billprint::PdfForm form;
  form.archival = options.pdfForm.pdfa;
  form.tagged = !options.pdfForm.untagged;
  billprint::PageWriters outputs = Outputs(options, sheet.title, std::move(form));
  for (billprint::Page& page : sheet.pages) outputs.WritePage(page);
  outputs.FinishAndCommit();
  return kExitDone;
}

int Render(const billprint::RenderOptions& options,
           const billprint::StatementPasswords& passwords) {
  // Outputs that would overwrite each other or the job file: nothing is written.
  if (const std::optional<std::string> conflict = billprint::OutputPathConflict(options)) {
    std::cerr << "billprint-render: " << *conflict << "; nothing written\n";
    return kExitUsage;
  }
  if (options.pngPrefix) billprint::RefuseLinkedPngPages(*options.pngPrefix);
  // Fonts are opened before the job is read: what is read once per process
  // then never comes on top of a long job's data.
  if (options.pdfPath || options.pngPrefix) billprint::FontChain::Shared();
  if (options.alignmentPage) return RenderAlignmentPage(options);
  billprint::PageWriters outputs;
  {
    // The PDF records the digest of the job it is made from, as
    // billprint-batch's do: a statement run over the same folder then knows
    // whether the job has changed since.
    const std::optional<billprint::FileDigest> jobDigest = billprint::DigestFile(options.jobPath);
    billprint::RenderJob job(options.jobPath, options.Parameters());
    if (!job.HasLayout()) {
      std::cerr << "billprint-render: " << job.NoLayoutReason(options.jobPath)
                << "; nothing written\n";
      return kExitNoLayout;
    }
    if (options.pdfPath || options.pngPrefix) {
      // Characters no installed face has print as the missing glyph, which
      // an archival PDF must not show.
      const auto uncovered = job.UncoveredCharacters([](std::string_view character) {
        return billprint::FontChain::Shared().UncoveredIn(character);
      });
      for (const billprint::UncoveredCharacter& found : uncovered) {
        std::cerr << "billprint-render: " << options.jobPath
                  << (options.pdfForm.pdfa ? ": " : ": warning: ")
                  << billprint::UncoveredLineMessage(found) << '\n';
      }
      if (options.pdfForm.pdfa && !uncovered.empty()) {
        std::cerr << "billprint-render: an archival PDF cannot show a missing glyph; nothing "
                     "written\n";
        return kExitJobFailed;
      }
    }
    // Every output takes each page as the run completes it: memory stays
    // flat however many pages the statement has.
    // The password is taken from the job before its lines are let go.
    billprint::PdfForm form = passwords.FormFor(job);
    if (jobDigest) form.jobSha256 = jobDigest->sha256;
    outputs = Outputs(options, job.Title(), std::move(form));
    job.Run([&](billprint::Page& page) { outputs.WritePage(page); });
  }
  // The job's record tables are gone before the outputs finish: the PDF's
  // font subset never comes on top of them. Every file is complete on disk
  // before any is put in place: a full disk fails the run with none of them
  // written.
  outputs.FinishAndCommit();
  return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
  // A signal or a lack of memory never leaves a temporary output file behind.
  billprint::InstallTerminationHandlers("billprint-render");
  // Pages, fonts and the document's buffers reuse the memory the job's
  // tables free instead of faulting in fresh pages.
  billprint::KeepHeapForReuse();
  billprint::RenderOptions options;
  try {
    options = billprint::ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const billprint::UsageError& error) {
    std::cerr << billprint::UsageLine("billprint-render", error.what());
    return kExitUsage;
  }
  if (options.help) {
    std::cout << billprint::kRenderUsage;
    return kExitDone;
  }
  if (options.version) {
    std::cout << "billprint-render " << BILLPRINT_VERSION << '\n'
              << billprint::kLicenceLine << '\n';
    return kExitDone;
  }
  std::optional<billprint::StatementPasswords> passwords;
  try {
    // Files of passwords are read (and their modes checked) before any job.
    passwords.emplace(options.pdfForm);
    if (passwords->DrawsSeal() && !passwords->Signs()) {
      std::cerr << "billprint-render: " << billprint::kSealPictureOnlyNote << '\n';
    }
  } catch (const billprint::UsageError& error) {
    std::cerr << "billprint-render: " << error.what() << '\n';
    return kExitUsage;
  }
  try {
    return Render(options, *passwords);
  } catch (const std::exception& error) {
    // The launcher's error box keeps its designed text; here the system's
    // reason helps whoever runs the renderer ("Out of memory" included).
    std::cerr << "billprint-render: " << billprint::ErrorTextUtf8(error) << '\n';
    return kExitJobFailed;
  }
}
