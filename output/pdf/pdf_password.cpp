// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_password.h"

#include <string.h>
#include <unicode/usprep.h>
#include <unicode/ustring.h>

#include <vector>

namespace billprint {
namespace {

// UTF-16 text overwritten when it goes.
class WipedUnits {
 public:
  explicit WipedUnits(std::size_t size) : units_(size) {}
  ~WipedUnits() { Wipe(); }
  WipedUnits(const WipedUnits&) = delete;
  WipedUnits& operator=(const WipedUnits&) = delete;
  // Keeps none of the old content: the old units are overwritten first, then replaced by a new
  // zeroed vector. Growing the vector in place could free its old block with the text still in it.
  void Resize(std::size_t size) {
    Wipe();
    units_ = std::vector<UChar>(size);
  }
  UChar* Data() { return units_.data(); }
  int32_t Capacity() const { return static_cast<int32_t>(units_.size()); }

 private:
  void Wipe() {
    // explicit_bzero, unlike memset, is not dropped as a dead store just before the memory is
    // freed.
    if (!units_.empty()) explicit_bzero(units_.data(), units_.size() * sizeof(UChar));
  }
  std::vector<UChar> units_;
};

// Longer input is refused before any work: nothing SASLprep drops could
// bring it down to a usable password of an investor's.
constexpr std::size_t kMaxInputBytes = 64 * 1024;

}  // namespace

// The lead byte sets the sequence's length and narrows the range of its second byte; later bytes
// need only be 80 to BF. Empty text passes.
bool IsUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the refusal, as
    // do stray continuation bytes and F5 upwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong form
      if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // no overlong form
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    // Checked before any byte past the lead is read: E4 BD at the end leaves 2 bytes where 3 are
    // needed.
    if (text.size() - at < length) return false;
    if (byte(at + 1) < low || byte(at + 1) > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if ((byte(at + i) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

// Each refusal leaves through fail, and the UTF-16 copies are wiped by their destructors whichever
// way the function ends.
PreparedPassword PreparePdfPassword(std::string_view utf8) {
  PreparedPassword prepared;
  const auto fail = [&](PasswordFault fault) {
    prepared.fault = fault;
    return std::move(prepared);
  };
  // NUL is valid UTF-8, so IsUtf8 would let it pass.
  if (utf8.find('\0') != std::string_view::npos) return fail(PasswordFault::kNul);
  if (!IsUtf8(utf8)) return fail(PasswordFault::kNotUtf8);
  if (utf8.size() > kMaxInputBytes) return fail(PasswordFault::kTooLong);
  if (utf8.empty()) return fail(PasswordFault::kEmpty);

  UErrorCode status = U_ZERO_ERROR;
  // One unit for each byte is enough: sequences of 1 to 3 bytes become one unit, those of 4 bytes
  // become two.
  WipedUnits given(utf8.size());
  int32_t givenLength = 0;
  u_strFromUTF8(given.Data(), given.Capacity(), &givenLength, utf8.data(),
                static_cast<int32_t>(utf8.size()), &status);
  if (U_FAILURE(status)) return fail(PasswordFault::kNotUtf8);

  UStringPrepProfile* profile = usprep_openByType(USPREP_RFC4013_SASLPREP, &status);
  if (U_FAILURE(status)) return fail(PasswordFault::kProhibited);
  // NFKC may lengthen the text (a ligature is several letters): once more
  // with the length asked for.
  WipedUnits mapped(static_cast<std::size_t>(givenLength) * 4 + 16);
  int32_t mappedLength = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // ICU calls return at once when handed a failure, so the overflow of the first attempt must be
    // cleared. Ten U+FDFA give a capacity of 56 but map to 180 units; the second attempt gets 181.
    status = U_ZERO_ERROR;
    UParseError where{};
    // Stored strings: unassigned code points are refused (RFC 4013, 2.5).
    mappedLength = usprep_prepare(profile, given.Data(), givenLength, mapped.Data(),
                                  mapped.Capacity(), USPREP_DEFAULT, &where, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    mapped.Resize(static_cast<std::size_t>(mappedLength) + 1);
  }
  // Closed before the status is looked at, so that no return below leaks the profile.
  usprep_close(profile);
  if (status == U_STRINGPREP_PROHIBITED_ERROR) return fail(PasswordFault::kProhibited);
  if (status == U_STRINGPREP_UNASSIGNED_ERROR) return fail(PasswordFault::kUnassigned);
  if (status == U_STRINGPREP_CHECK_BIDI_ERROR) return fail(PasswordFault::kBidi);
  if (U_FAILURE(status)) return fail(PasswordFault::kProhibited);
  // Text that was not empty can still map to nothing, such as one made only of soft hyphens.
  if (mappedLength == 0) return fail(PasswordFault::kEmpty);

  // UTF-8 takes at most 3 bytes for each UTF-16 unit.
  std::string bytes(static_cast<std::size_t>(mappedLength) * 3, '\0');
  int32_t byteLength = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &byteLength, mapped.Data(),
              mappedLength, &status);
  if (U_FAILURE(status)) {
    // A std::string does not wipe itself, so each way out from here on does it by hand.
    WipeString(bytes);
    return fail(PasswordFault::kProhibited);
  }
  const std::string_view result(bytes.data(), static_cast<std::size_t>(byteLength));
  // The limit applies to the prepared text in bytes, not characters: of 127 bytes, 42 Chinese
  // characters take 126, and 43 would need 129. Longer text is refused, never cut.
  if (result.size() > kMaxPdfPasswordBytes) {
    WipeString(bytes);
    return fail(PasswordFault::kTooLong);
  }
  // result points into bytes, so the wipe has to come after this.
  prepared.text = SecretText(result);
  WipeString(bytes);
  return prepared;
}

// Each text is a predicate, for the caller to put a subject before.
const char* PasswordFaultText(PasswordFault fault) {
  switch (fault) {
    case PasswordFault::kNone:
      return "is usable";
    case PasswordFault::kNul:
      return "holds a NUL byte";
    case PasswordFault::kNotUtf8:
      return "is not UTF-8 text";
    case PasswordFault::kProhibited:
      return "holds a character a password may not hold (a control character, a private-use "
             "or non-character code point; SASLprep, RFC 4013)";
    case PasswordFault::kUnassigned:
      return "holds a character that Unicode 3.2 does not know (SASLprep, RFC 4013)";
    case PasswordFault::kBidi:
      return "mixes right-to-left and left-to-right text as SASLprep (RFC 4013) does not allow";
    case PasswordFault::kTooLong:
      return "is longer than 127 bytes";
    case PasswordFault::kEmpty:
      return "is empty";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn of
  // an enumerator left out above.
  return "cannot be used";
}

}  // namespace billprint
