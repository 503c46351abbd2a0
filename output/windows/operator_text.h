// SPDX-License-Identifier: Apache-2.0
#pragma once
// billprint's own messages to operators in their language. The job, the
// statement and the engine word their errors in English, without Qt; the
// windows and the launcher's standard error line show them through here,
// where each known wording is looked up in Qt's translations (context
// "OperatorText") and put together again with its parts (a path, a printer,
// a reason, which is looked up in its turn). Texts that callers may match
// ("Cannot open file <path>", "Text exceeds memo capacity") are not in the
// table and stay as they are in every language, as does any message that
// has no translation.
#include <QString>
#include <string_view>

namespace billprint {

// gbkMessage in the operator's language (the message itself without a translation).
QString OperatorText(std::string_view gbkMessage);

// The error box's text: OperatorText, then the system's reason when there is
// one (gbkReason, "No such file or directory"; in the operator's language,
// after ": ", or "：" when it is Chinese), then the full stop: "。" after a
// Chinese character, else "." when the last character sorts after the full
// stop, as ErrorBoxText does for the message. The message's own text comes
// first and whole, so "Cannot open file <path>" still begins the box.
QString OperatorBoxText(std::string_view gbkMessage, std::string_view gbkReason = {});

// What the operator can do about the error, in the operator's language, a
// whole sentence; empty when there is nothing obvious to do.
QString OperatorNextStep(std::string_view gbkMessage);

// The sentence that says the job file stays until the launcher is closed,
// path (as given) in it.
QString OperatorJobFileKept(const QString& path);

// "。" or "." after text, as OperatorBoxText ends its text.
QString WithFullStop(const QString& text);

}  // namespace billprint
