// SPDX-License-Identifier: Apache-2.0
#pragma once
// A file name as message text. Messages are GBK inside the program, while the
// file system names files in UTF-8: a name that is valid UTF-8 is converted to
// GBK; any other name (already GBK, or not convertible) is kept as its bytes.
// The same rule read the other way gives a name as UTF-8 text for JSON.
#include <string>
#include <string_view>

namespace billprint {

std::string FileNameText(std::string_view fileName);

// A file name as UTF-8 text: a name that is valid UTF-8 as it is, any other
// decoded as GBK (a byte GBK lacks becomes U+FFFD).
std::string FileNameUtf8(std::string_view fileName);

// The exact bytes of a name as ASCII: bytes 0x21..0x7E but '%' as they are,
// every other byte as %XX (upper-case hex), as in a URL.
std::string PercentEncoded(std::string_view bytes);

// Appends the JSON member `"key": "<FileNameUtf8>"` and, for a name that is
// not valid UTF-8 (whose text then does not give its bytes back), the member
// `, "key_bytes": "<PercentEncoded>"` after it.
void AppendJsonFileName(std::string& out, std::string_view key, std::string_view fileName);

}  // namespace billprint
