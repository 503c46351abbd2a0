// SPDX-License-Identifier: Apache-2.0
#pragma once
// A password as a revision-6 document takes it: the UTF-8 text prepared by
// SASLprep (RFC 4013: non-ASCII spaces become a space, characters such as
// the soft hyphen or zero-width joiner are dropped, NFKC normalisation, so
// that full-width "ＡＢＣ１２３" is "ABC123" and "e" with a combining accent
// is "é"), then at most 127 bytes. A reader of the document prepares what
// the investor types the same way and uses its first 127 bytes, so a longer
// password would be cut where the writer and the reader may disagree: it is
// refused instead, as is one that SASLprep refuses.
#include <string_view>

#include "common/secret_text.h"

namespace billprint {

// The bytes of UTF-8 a revision-6 password may have.
inline constexpr std::size_t kMaxPdfPasswordBytes = 127;

enum class PasswordFault {
  kNone,
  kNul,         // holds a NUL byte
  kNotUtf8,     // not UTF-8 text
  kProhibited,  // a character SASLprep forbids (a control character, private use...)
  kUnassigned,  // a character Unicode 3.2 (SASLprep's) does not know
  kBidi,        // right-to-left text mixed as SASLprep forbids
  kTooLong,     // over 127 bytes once prepared
  kEmpty,       // nothing left once prepared
};

struct PreparedPassword {
  SecretText text;  // UTF-8, prepared; empty unless fault is kNone
  PasswordFault fault = PasswordFault::kNone;
};

// Prepares utf8 (the password as given). Every copy it makes is overwritten
// before it is let go.
PreparedPassword PreparePdfPassword(std::string_view utf8);

// What is wrong with a password, to follow "password for fund account X ":
// "is longer than 127 bytes", "holds a NUL byte"... (kEmpty: "is empty").
const char* PasswordFaultText(PasswordFault fault);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

}  // namespace billprint
