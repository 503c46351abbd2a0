// SPDX-License-Identifier: Apache-2.0
#pragma once
// billprint's own messages to operators in their language. The job, the
// statement and the engine throw their errors by message id
// (common/message_ids.h), without Qt; the windows and the launcher's
// standard error line show them through here, where the id's wording is
// looked up in Qt's translations by the id's key (never by the English, so
// that rewording a message keeps its translation) and put together again
// with its parts (a path, a printer, a reason, which is translated in its
// turn when it has an id of its own). A message without an id, and one whose
// English callers may match ("Cannot open file <path>", "Text exceeds memo
// capacity"), stays as it is in every language, as does any message that
// has no translation.
#include <QString>
#include <string_view>

#include "common/message.h"

namespace billprint {

// message in the operator's language (its English without a translation).
QString OperatorText(const Message& message);
// A message that comes as text only: recognized by the English wording of
// its id (the one with the most fixed text where several fit), then as above.
QString OperatorText(std::string_view gbkMessage);

// The id's wording in the operator's language, its parts left as %1, %2, ….
QString OperatorWording(MessageId id);

// The error box's text: OperatorText, then the system's reason when there is
// one (reason, "No such file or directory"; in the operator's language,
// after ": ", or "：" when it is Chinese), then the full stop: "。" after a
// Chinese character, else "." when the last character sorts after the full
// stop, as ErrorBoxText does for the message. The message's own text comes
// first and whole, so "Cannot open file <path>" still begins the box.
QString OperatorBoxText(const Message& message, const Message& reason = Message());
QString OperatorBoxText(std::string_view gbkMessage, std::string_view gbkReason = {});

// What the operator can do about the error, in the operator's language, a
// whole sentence; empty when there is nothing obvious to do.
QString OperatorNextStep(const Message& message);
QString OperatorNextStep(std::string_view gbkMessage);

// The sentence that says the job file stays until the launcher is closed,
// path (as given) in it.
QString OperatorJobFileKept(const QString& path);

// "。" or "." after text, as OperatorBoxText ends its text.
QString WithFullStop(const QString& text);

}  // namespace billprint
