// SPDX-License-Identifier: Apache-2.0
#pragma once
// The messages billprint words for operators, each by its id: the English
// wording with %1, %2, … for its parts, the key its translations are filed
// under (translations/billprint_zh_CN.ts), and what the operator can do
// next. A message is thrown by its id (BillprintError(MessageId, parts)),
// its English text formatted from this table, and translated by its key:
// rewording the English here keeps every translation. (C++17: the PDF
// encryption unit includes this through billprint_error.h.)
#include <optional>
#include <string_view>
#include <vector>

namespace billprint {

enum class MessageId {
  // Messages.
  PrintServerSilent,
  PrintServerUnreachable,
  PrinterNotFound,
  NoDefaultPrinter,
  PrintJobNotSent,
  PrintJobNotWritten,
  PdfDocumentNotWritten,
  PdfFileNotWritten,
  PreviewWithoutDisplay,
  PrinterSettingsLine,
  PrinterSettingsUnreadable,
  OutOfMemory,
  UnknownError,
  PrintingCancelled,
  JobFileNotDeleted,
  JobFileKept,
  // Calling applications match these two: their English stays in every
  // language (their next steps are translated).
  CannotOpenFile,
  TextExceedsMemoCapacity,
  // Reasons, the last part of the messages above.
  PrintServerUnreachableReason,
  PrintServerNoAnswer,
  PageSizeNotPositive,
  NoFileName,
  IsAFolder,
  IsASymbolicLink,
  NotARegularFile,
  // The system's reasons (SystemReason in common/message.h).
  NoSuchFile,
  PermissionDenied,
  NoSpaceLeft,
  ReadOnlyFileSystem,
  FileTooLarge,
  DiskQuotaExceeded,
  IsADirectory,
  TooManySymbolicLinks,
  // What to do next (NextStepOf).
  CheckPrintServerStep,
  StartPrintServiceStep,
  NamePrinterStep,
  SetDefaultPrinterStep,
  PrinterStateStep,
  CorrectSettingsLineStep,
  MakeSettingsReadableStep,
  CheckJobFilePathStep,
  SplitJobStep,
  SaveElsewhereStep,  // the last id: message_ids.cpp checks that each one to here has its row
};

struct MessageWording {
  MessageId id;
  std::string_view key;      // the translations' id, never shown
  std::string_view english;  // ASCII, %1 … %9 its parts
  bool translated;           // false: the English stays in every language
};

// Every message, one row each, in MessageId's order.
const std::vector<MessageWording>& MessageWordings();
const MessageWording& WordingOf(MessageId id);

// The step (a whole sentence, the message's parts in it as %1, %2, …) that
// follows the message, if there is an obvious one.
std::optional<MessageId> NextStepOf(MessageId id);

}  // namespace billprint
