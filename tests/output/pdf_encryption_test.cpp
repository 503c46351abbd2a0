// SPDX-License-Identifier: Apache-2.0
// The revision-6 security handler of the PDF writer, part by part: the
// password hash and the entries derived from it agree with the ones qpdf
// writes (an independent implementation, on files it encrypts with fresh
// salts each time), and an object's strings come out encrypted, read back
// as a reader reads them (the key recovered from U and UE with the
// password), with the rest of the object as it was.
#include "output/pdf/pdf_encryption.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <regex>
#include <string>

#include "common/billprint_error.h"
#include "output/pdf/pdf_key_derivation.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using testing::ReadFile;
using testing::TempFolder;

// Takes two digits at a time, so "FEFF" becomes the bytes FE and FF. An odd last digit is dropped,
// and a character that is no hex digit at the start of a pair makes std::stoi throw. Callers pass
// text a regular expression has already limited to hex digits.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// The length is passed along, so zero bytes inside the digest are kept.
std::string AsBytes(const PasswordDigest& digest) {
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// AES-256 decryption of whole blocks without padding (CBC from iv, or ECB
// without one); with padding when padded.
std::string Decrypt(const std::string& key, const std::string& data, const unsigned char* iv,
                    bool padded = false) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  // OpenSSL may write up to one block more than it is given, hence the spare 16 bytes; the resize
  // below cuts the string to what was really written.
  std::string out(data.size() + 16, '\0');
  int written = 0;
  int last = 0;
  EVP_DecryptInit_ex(context, iv != nullptr ? EVP_aes_256_cbc() : EVP_aes_256_ecb(), nullptr,
                     reinterpret_cast<const unsigned char*>(key.data()), iv);
  // UE, OE and Perms are whole blocks without padding, so the final step must not look for any.
  // Strings and streams are padded, and there the final step checks the padding and takes it off.
  EVP_CIPHER_CTX_set_padding(context, padded ? 1 : 0);
  EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  const bool whole =
      EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
  EVP_CIPHER_CTX_free(context);
  // A wrong key usually shows here as broken padding. The marker text makes the comparison in the
  // calling test fail with something readable.
  if (!whole) return "(bad padding)";
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// Decrypt takes a null iv to mean ECB, so the callers that need CBC for UE and OE have to pass
// this array.
const unsigned char kZeroIv[16] = {};

// A hex string entry of an encryption dictionary (qpdf's "/U <...>" or the
// writer's "/U<...>").
std::string Entry(const std::string& dictionary, const std::string& key) {
  // The slash before the key and the "<" after it keep "U" from matching "/UE<...>". The first
  // match in the text counts, and a missing entry gives an empty string.
  std::smatch match;
  if (!std::regex_search(dictionary, match, std::regex("/" + key + " ?<([0-9a-fA-F]+)>"))) {
    return {};
  }
  return FromHex(match[1]);
}

// The file key a reader recovers with the user password (empty: wrong).
std::string UserFileKey(const std::string& dictionary, const std::string& password) {
  // U is 48 bytes: a 32-byte hash, 8 bytes of salt for checking the password (from 32) and 8 bytes
  // of salt for the key (from 40). With a U shorter than 32 bytes substr throws, and the test
  // fails.
  const std::string u = Entry(dictionary, "U");
  if (AsBytes(RevisionSixHash(password, u.substr(32, 8), {})) != u.substr(0, 32)) return {};
  // The same password hashed with the second salt gives the AES key that unwraps UE. Using the
  // first salt here would yield a wrong file key without any error, since no padding is checked.
  const std::string keyHash = AsBytes(RevisionSixHash(password, u.substr(40, 8), {}));
  return Decrypt(keyHash, Entry(dictionary, "UE"), kZeroIv);
}

std::string OwnerFileKey(const std::string& dictionary, const std::string& password) {
  // The owner's hashes take all 48 bytes of U as a third input, so O and OE belong to this one U
  // and cannot be checked without it. Otherwise the steps are those of UserFileKey, and both must
  // arrive at the same file key.
  const std::string u = Entry(dictionary, "U");
  const std::string o = Entry(dictionary, "O");
  if (AsBytes(RevisionSixHash(password, o.substr(32, 8), u)) != o.substr(0, 32)) return {};
  const std::string keyHash = AsBytes(RevisionSixHash(password, o.substr(40, 8), u));
  return Decrypt(keyHash, Entry(dictionary, "OE"), kZeroIv);
}

struct PasswordPair {
  const char* name;
  std::string user;
  std::string owner;
};

// GoogleTest finds this by the argument's type and prints the case name rather than a dump of the
// struct's bytes.
void PrintTo(const PasswordPair& c, std::ostream* out) { *out << c.name; }

std::string Times(int count, const std::string& text) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

class RevisionSixHashTest : public ::testing::TestWithParam<PasswordPair> {};

// The rounds of the hash end on a condition of their own output, so each
// pair is tried on several files: every file has fresh salts.
TEST_P(RevisionSixHashTest, OpensTheEntriesQpdfWrites) {
  const PasswordPair& c = GetParam();
  TempFolder folder;
  for (int file = 0; file < 4; ++file) {
    SCOPED_TRACE(file);
    const std::string pdf = folder.File(std::to_string(file) + ".pdf");
    // qpdf starts from an empty document, as only the encryption dictionary matters here. The
    // order is user password, owner password, key length in bits.
    const testing::CommandResult made =
        testing::RunCommand("qpdf", {"--empty", "--encrypt", c.user, c.owner, "256", "--", pdf});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string bytes = ReadFile(pdf);
    const std::string key = UserFileKey(bytes, c.user);
    // An empty key means the password check in UserFileKey failed; a good one has the 32 bytes of
    // AES-256.
    ASSERT_EQ(key.size(), 32U);
    EXPECT_EQ(OwnerFileKey(bytes, c.owner), key);
    // Flipping the lowest bit of the last byte gives a password of the same length that differs as
    // little as possible: "a" (0x61) becomes 0x60. The passwords in the table must not be empty,
    // or back() would have nothing to return.
    std::string wrong = c.user;
    wrong.back() = static_cast<char>(wrong.back() ^ 1);
    EXPECT_EQ(UserFileKey(bytes, wrong), "");
    EXPECT_EQ(OwnerFileKey(bytes, c.user), "");
    // Perms is a single block in ECB, hence the null iv. The letters "adb" at bytes 9 to 11 come
    // out only if the recovered file key is the one the block was encrypted with.
    const std::string perms = Decrypt(key, Entry(bytes, "Perms"), nullptr);
    EXPECT_EQ(perms.substr(9, 3), "adb");
  }
}

const std::string kMi = "\xE5\xAF\x86";  // 密 in UTF-8

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RevisionSixHashTest, ::testing::Values(
    PasswordPair{"Short", "Fund-Pass-731", "Owner-Of-All-9"},
    PasswordPair{"OneByte", "a", "b"},
    PasswordPair{"Ascii127", std::string(127, 'p'), std::string(127, 'o')},
    PasswordPair{"Chinese42", Times(42, kMi), "\xE5\x9F\xBA\xE9\x87\x91 2026"}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(PdfEncryptionTest, TheDictionaryOpensWithTheUserAndOwnerPasswordsAndGivesThePermissions) {
  PdfPasswords passwords{SecretText("Fund-Pass-731"), SecretText("Owner-Of-All-9")};
  const PdfEncryption encryption(passwords);
  const std::string& dictionary = encryption.Dictionary();
  // The low bits of -1324 are 0xAD4. Printing (4 and 2048) and copying (16) are set; changing (8),
  // annotating (32), filling forms (256) and assembling pages (1024) are clear.
  EXPECT_THAT(dictionary, ::testing::HasSubstr("/Filter/Standard/V 5/R 6/Length 256/P -1324"));
  const std::string key = UserFileKey(dictionary, "Fund-Pass-731");
  ASSERT_EQ(key.size(), 32U);
  EXPECT_EQ(OwnerFileKey(dictionary, "Owner-Of-All-9"), key);
  EXPECT_EQ(UserFileKey(dictionary, "Owner-Of-All-9"), "");
  const std::string perms = Decrypt(key, Entry(dictionary, "Perms"), nullptr);
  // P low byte first (-1324 is 0xFFFFFAD4), the high bits set, metadata
  // encrypted (T).
  EXPECT_EQ(perms.substr(0, 12), std::string("\xD4\xFA\xFF\xFF\xFF\xFF\xFF\xFFTadb", 12));
}

TEST(PdfEncryptionTest, WithoutAnOwnerPasswordNoPasswordOpensTheOwnerEntries) {
  PdfPasswords passwords{SecretText("Fund-Pass-731"), SecretText()};
  const PdfEncryption encryption(passwords);
  const std::string& dictionary = encryption.Dictionary();
  ASSERT_EQ(UserFileKey(dictionary, "Fund-Pass-731").size(), 32U);
  // O and OE keep their full sizes without an owner password, so the dictionary has the same shape
  // either way.
  EXPECT_EQ(Entry(dictionary, "O").size(), 48U);
  EXPECT_EQ(Entry(dictionary, "OE").size(), 32U);
  // Neither an empty password nor the user's own may pass as the owner's, or the restrictions
  // would mean nothing.
  for (const char* password : {"", "Fund-Pass-731"}) {
    EXPECT_EQ(OwnerFileKey(dictionary, password), "") << password;
  }
}

TEST(PdfEncryptionTest, APasswordOver127BytesIsRefused) {
  PdfPasswords passwords{SecretText(std::string(128, 'p')), SecretText()};
  // The braces matter: with parentheses the statement would declare a new variable called
  // passwords and test nothing.
  EXPECT_THROW(PdfEncryption{passwords}, BillprintError);
  // The user password is now a good one, so the throw can come from the owner password alone.
  passwords = {SecretText("user-1"), SecretText(std::string(128, 'o'))};
  EXPECT_THROW(PdfEncryption{passwords}, BillprintError);
}

// An object's body, and its strings' bytes in the order they come.
struct BodyCase {
  const char* name;
  std::string body;
  std::string skeleton;  // the body with each string written as S
  // The bytes a reader gets after undoing escapes. In the table, \0534 is octal 053 (a plus sign)
  // followed by the digit 4, a CR LF inside a string reads as one LF, and the lone last hex digit
  // 4 counts as 40, an "@".
  std::vector<std::string> strings;
};

void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class EncryptedBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(EncryptedBodyTest, EachStringIsEncryptedAndTheRestKept) {
  const BodyCase& c = GetParam();
  PdfPasswords passwords{SecretText("Fund-Pass-731"), SecretText()};
  PdfEncryption encryption(passwords);
  const std::string key = UserFileKey(encryption.Dictionary(), "Fund-Pass-731");
  // The text already in out must stay in front and unencrypted, which shows that AppendBody adds
  // to the string and does not replace it.
  std::string out = "1 0 obj\n";
  encryption.AppendBody(c.body, out);
  ASSERT_EQ(out.substr(0, 8), "1 0 obj\n");
  out.erase(0, 8);

  std::string skeleton;
  std::vector<std::string> strings;
  // A dictionary's "<<" is not matched, as a hex digit or ">" must follow the "<". Lower-case
  // digits would not match either and would stay behind in the skeleton.
  const std::regex hexString("<([0-9A-F]*)>");
  std::size_t at = 0;
  for (std::sregex_iterator it(out.begin(), out.end(), hexString), end; it != end; ++it) {
    skeleton += out.substr(at, static_cast<std::size_t>(it->position()) - at) + "S";
    at = static_cast<std::size_t>(it->position() + it->length());
    const std::string encrypted = FromHex((*it)[1]);
    ASSERT_EQ(encrypted.size() % 16, 0U);
    // Even an empty string takes 32 bytes: 16 for the IV and a full block of padding.
    ASSERT_GE(encrypted.size(), 32U);
    strings.push_back(Decrypt(key, encrypted.substr(16),
                              reinterpret_cast<const unsigned char*>(encrypted.data()), true));
  }
  // The rest after the last string, or the whole body when it has none.
  skeleton += out.substr(at);
  EXPECT_EQ(skeleton, c.skeleton);
  EXPECT_EQ(strings, c.strings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, EncryptedBodyTest, ::testing::Values(
    BodyCase{"NoStrings", "<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 4 0 R>>>>>>",
             "<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 4 0 R>>>>>>", {}},
    BodyCase{"InfoDictionary", "<</Title<FEFF57FA91D1>/Creator(billprint)/CreationDate(D:20241215Z)>>",
             "<</TitleS/CreatorS/CreationDateS>>",
             {"\xFE\xFF\x57\xFA\x91\xD1", "billprint", "D:20241215Z"}},
    BodyCase{"InADictionaryInADictionary",
             "<</CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>>>",
             "<</CIDSystemInfo<</RegistryS/OrderingS/Supplement 0>>>>", {"Adobe", "Identity"}},
    BodyCase{"Empty", "[()<>]", "[SS]", {"", ""}},
    BodyCase{"Nested", "(a(b)c)", "S", {"a(b)c"}},
    BodyCase{"Escapes", "(\\(\\)\\\\\\n\\r\\t\\b\\f\\101\\7\\0534\\q)", "S",
             {std::string("()\\\n\r\t\b\fA\x07+4q")}},
    BodyCase{"LineEnds", "(a\r\nb\rc\\\r\nd\\\ne)", "S", {"a\nb\ncde"}},
    BodyCase{"HexWithSpaceAndOddDigit", "<41 42\n4>", "S", {"AB@"}},
    BodyCase{"LongerThanABlock", "(" + std::string(40, 'x') + ")", "S", {std::string(40, 'x')}}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(PdfEncryptionTest, EachStreamHasItsOwnIv) {
  PdfPasswords passwords{SecretText("Fund-Pass-731"), SecretText()};
  PdfEncryption encryption(passwords);
  const std::string key = UserFileKey(encryption.Dictionary(), "Fund-Pass-731");
  const std::string data(1000, 'd');
  std::string first;
  std::string second;
  encryption.Append(data, first);
  encryption.Append(data, second);
  ASSERT_EQ(first.size(), PdfEncryption::EncryptedSize(data.size()));
  // 1000 bytes are padded by 8 to 1008, the next multiple of 16, and the IV adds 16 in front.
  ASSERT_EQ(first.size(), 16U + 1008U);
  // Equal data under the same key would encrypt to equal bytes if the IV were repeated.
  EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
  EXPECT_EQ(first.find(std::string(32, 'd')), std::string::npos);
  for (const std::string& encrypted : {first, second}) {
    EXPECT_EQ(Decrypt(key, encrypted.substr(16),
                      reinterpret_cast<const unsigned char*>(encrypted.data()), true),
              data);
  }
}

}  // namespace
}  // namespace billprint
