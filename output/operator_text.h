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

// The error box's text: OperatorText with a full stop appended when its last
// character sorts after the full stop, as ErrorBoxText does for the message.
QString OperatorBoxText(std::string_view gbkMessage);

}  // namespace billprint
