// SPDX-License-Identifier: Apache-2.0
#include "common/message_ids.h"

#include <cstddef>
#include <iterator>

namespace billprint {
namespace {

using enum MessageId;

// clang-format off
constexpr MessageWording kWordings[] = {
    {PrintServerSilent, "print-server-silent", "Cannot reach the print server %1: it sent nothing for %2 s", true},
    {PrintServerUnreachable, "print-server-unreachable", "Cannot reach the print server %1", true},
    {PrinterNotFound, "printer-not-found", "The printer %1 named by %2 does not exist", true},
    {NoDefaultPrinter, "no-default-printer", "No default printer is installed", true},
    {PrintJobNotSent, "print-job-not-sent", "The print job could not be sent to the printer %1: %2", true},
    {PrintJobNotWritten, "print-job-not-written", "The print job for the printer %1 could not be written", true},
    {PdfDocumentNotWritten, "pdf-document-not-written", "Cannot write the PDF document: %1", true},
    {PdfFileNotWritten, "pdf-file-not-written", "Cannot write PDF file %1: %2", true},
    {PreviewWithoutDisplay, "preview-without-display", "Cannot show the preview: no display", true},
    {PrinterSettingsLine, "printer-settings-line", "Printer settings %1, line %2: %3", true},
    {PrinterSettingsUnreadable, "printer-settings-unreadable", "Printer settings %1 cannot be read: %2", true},
    {OutOfMemory, "out-of-memory", "Out of memory", true},
    {UnknownError, "unknown-error", "Unknown error", true},
    {PrintingCancelled, "printing-cancelled", "printing cancelled", true},
    {JobFileNotDeleted, "job-file-not-deleted", "%1 was not deleted: it is not the job file that was read", true},
    {JobFileKept, "job-file-kept", "The job file %1 is kept until the launcher window is closed", true},
    {CannotOpenFile, "cannot-open-file", "Cannot open file %1", false},
    {TextExceedsMemoCapacity, "text-exceeds-memo-capacity", "Text exceeds memo capacity", false},
    {PrintServerUnreachableReason, "reason-print-server-unreachable", "the print server %1 cannot be reached", true},
    {PrintServerNoAnswer, "reason-print-server-no-answer", "the print server did not answer", true},
    {PageSizeNotPositive, "reason-page-size-not-positive", "the page size is not positive", true},
    {NoFileName, "reason-no-file-name", "no file name given", true},
    {IsAFolder, "reason-folder", "it is a folder", true},
    {IsASymbolicLink, "reason-symbolic-link", "it is a symbolic link (an output is never written through a link)", true},
    {NotARegularFile, "reason-not-regular-file", "not a regular file", true},
    {NoSuchFile, "system-no-such-file", "No such file or directory", true},
    {PermissionDenied, "system-permission-denied", "Permission denied", true},
    {NoSpaceLeft, "system-no-space-left", "No space left on device", true},
    {ReadOnlyFileSystem, "system-read-only-file-system", "Read-only file system", true},
    {FileTooLarge, "system-file-too-large", "File too large", true},
    {DiskQuotaExceeded, "system-disk-quota-exceeded", "Disk quota exceeded", true},
    {IsADirectory, "system-is-a-directory", "Is a directory", true},
    {TooManySymbolicLinks, "system-too-many-symbolic-links", "Too many levels of symbolic links", true},
    {CheckPrintServerStep, "step-check-print-server", "Check the print server: systemctl status cups; then print the statement again", true},
    {StartPrintServiceStep, "step-start-print-service", "Start the print service (systemctl start cups) or name the print server in CUPS_SERVER, then print the statement again", true},
    {NamePrinterStep, "step-name-printer", "lpstat -p lists the printers: name one of them in %2, or unset %2 to print on the default printer", true},
    {SetDefaultPrinterStep, "step-set-default-printer", "Set the default printer: lpoptions -d QUEUE", true},
    {PrinterStateStep, "step-printer-state", "lpstat -p %1 shows the printer's state", true},
    {CorrectSettingsLineStep, "step-correct-settings-line", "Correct line %2 of that file (billprint-printers.conf(5) gives its form)", true},
    {MakeSettingsReadableStep, "step-make-settings-readable", "Make that file readable, or name another one in BILLPRINT_PRINTERS", true},
    {CheckJobFilePathStep, "step-check-job-file-path", "Check the job file's path that the calling program passed to billprint", true},
    {SplitJobStep, "step-split-job", "The job file is larger than 256 MB: split the statement into smaller jobs", true},
    {SaveElsewhereStep, "step-save-elsewhere", "Save the copy in another folder", true},
};

// One message and the step that follows it. The step's wording is filled with the message's parts,
// so its %n must mean the same there: PrinterSettingsLine has the line number as %2, and
// CorrectSettingsLineStep says "Correct line %2".
struct NextStep {
  MessageId message;
  MessageId step;
};
// Unlike kWordings, this table may be in any order and leave messages out, since NextStepOf
// searches it. Each message should stand here once: the search stops at the first match, so a
// second row for it would have no effect.
constexpr NextStep kNextSteps[] = {
    {PrintServerSilent, CheckPrintServerStep},
    {PrintServerUnreachable, StartPrintServiceStep},
    {PrinterNotFound, NamePrinterStep},
    {NoDefaultPrinter, SetDefaultPrinterStep},
    {PrintJobNotSent, PrinterStateStep},
    {PrinterSettingsLine, CorrectSettingsLineStep},
    {PrinterSettingsUnreadable, MakeSettingsReadableStep},
    {CannotOpenFile, CheckJobFilePathStep},
    {TextExceedsMemoCapacity, SplitJobStep},
    {PdfFileNotWritten, SaveElsewhereStep},
};
// clang-format on

// Each row sits at its id's place, so that WordingOf is an index.
constexpr bool InIdOrder() {
  // This compares each row's id with its index. It sees a swapped, doubled or skipped row, but not
  // rows missing from the end, which is why the size is checked separately.
  for (std::size_t i = 0; i < std::size(kWordings); ++i) {
    if (static_cast<std::size_t>(kWordings[i].id) != i) return false;
  }
  return true;
}
// Without this check two swapped rows would still compile, and each of the two ids would get the
// other's wording, key and translated flag.
static_assert(InIdOrder(), "kWordings has one row per MessageId, in MessageId's order");
// The enumerators count up from 0, so the last one's value plus one is the number of rows:
// SaveElsewhereStep is 42 and the table has 43. An id added after SaveElsewhereStep has to take
// its place in this check, or its missing row goes unnoticed and WordingOf reads past the table.
static_assert(std::size(kWordings) == static_cast<std::size_t>(SaveElsewhereStep) + 1,
              "every MessageId has its row in kWordings");

}  // namespace

const std::vector<MessageWording>& MessageWordings() {
  // The rows are copied once, on the first call, and the reference stays good until the program's
  // static objects are destroyed. The copied string views still point at the literals of
  // kWordings, so no text is duplicated.
  static const std::vector<MessageWording> wordings(std::begin(kWordings), std::end(kWordings));
  return wordings;
}

// There is no range check: id must be one of the enumerators, never a number cast to MessageId
// unchecked. CannotOpenFile, for example, is 16 and reads kWordings[16]. The reference is to the
// constant table itself, so callers may keep it.
const MessageWording& WordingOf(MessageId id) { return kWordings[static_cast<std::size_t>(id)]; }

// Gives only the step's id; its wording comes from WordingOf like any other message's, and the
// caller supplies the parts. A message without a row, such as OutOfMemory, gives nullopt, so
// callers must be ready for no step. No step has a row of its own, so steps do not chain.
std::optional<MessageId> NextStepOf(MessageId id) {
  for (const NextStep& next : kNextSteps) {
    if (next.message == id) return next.step;
  }
  return std::nullopt;
}

}  // namespace billprint
