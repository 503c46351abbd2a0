// SPDX-License-Identifier: Apache-2.0
// The RFC 3161 request a signature's time stamp asks with, and the checks
// of the reply, against openssl's own time-stamp authority (`openssl ts
// -reply` with the test TSA of tests/support/make_signing_keys.sh): openssl
// reads our request; a token for our digest and nonce is taken and
// verifies; a token for another digest or nonce, a rejection and bytes
// that are no reply are refused, each with its reason.
#include "output/pdf/signature_timestamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/billprint_error.h"
#include "tests/support/command_output.h"

namespace billprint {
namespace {

using testing::CommandResult;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::RunCommand;
using testing::TempFolder;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before
// openssl opens it. Binary mode keeps the DER bytes unchanged.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // The bytes are read as unsigned: a negative char would shift to a negative index into kHex. For
  // 0xA5 the two digits are 10 and 5, giving "a5".
  for (const unsigned char byte : bytes) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

// The digests are made up, not computed from data; what counts is their length, the 32 bytes of a
// SHA-256 digest, and that they differ.
const std::string kDigest(32, '\x5A');
const std::string kOtherDigest(32, '\xA5');
constexpr std::uint64_t kNonce = 0x1234567890ABCDEFULL;

class SignatureTimestampTest : public ::testing::Test {
 protected:
  // Keys and certificates are made once per test suite, not per test. The derived fixture inherits
  // this function, so its suite makes its own set after the first suite's has been deleted.
  static void SetUpTestSuite() {
    keys_ = new TempFolder();
    const CommandResult made = RunCommand(BILLPRINT_MAKE_SIGNING_KEYS, {keys_->Path()});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
  }
  static void TearDownTestSuite() {
    delete keys_;
    keys_ = nullptr;
  }
  // The test authority's reply to a request (DER).
  static std::string Reply(const std::string& request) {
    TempFolder folder;
    Write(folder.File("q.tsq"), request);
    const CommandResult run =
        RunCommand("openssl", {"ts", "-reply", "-config", keys_->File("tsa.cnf"), "-queryfile",
                               folder.File("q.tsq"), "-out", folder.File("r.tsr")});
    // A refusal by the authority must pass here as well: the Rejection case expects openssl to
    // exit with 0 and to write a reply that says no.
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(folder.File("r.tsr"));
  }
  // A request openssl makes: over digest (hex) with the named hash, no nonce.
  static std::string OpensslRequest(const std::string& hexDigest, const std::string& hash) {
    TempFolder folder;
    const CommandResult run =
        RunCommand("openssl", {"ts", "-query", "-digest", hexDigest, "-" + hash, "-no_nonce",
                               "-cert", "-out", folder.File("q.tsq")});
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadFile(folder.File("q.tsq"));
  }
  // Turns the outcome into text that tests can compare: the error's message, or "(taken)" when
  // nothing is thrown. An exception that is not a BillprintError is not caught here and fails the
  // test.
  static std::string RefusalOf(const std::string& reply, const std::string& digest,
                               std::uint64_t nonce) {
    try {
      TimestampTokenOfReply(reply, digest, nonce);
    } catch (const BillprintError& error) {
      return error.what();
    }
    return "(taken)";
  }

  static TempFolder* keys_;
};

TempFolder* SignatureTimestampTest::keys_ = nullptr;

TEST_F(SignatureTimestampTest, OpensslReadsTheRequest) {
  TempFolder folder;
  Write(folder.File("q.tsq"), TimestampRequest(kDigest, kNonce));
  const CommandResult text =
      RunCommand("openssl", {"ts", "-query", "-in", folder.File("q.tsq"), "-text"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("Version: 1"));
  EXPECT_THAT(text.out, HasSubstr("Hash Algorithm: sha256"));
  EXPECT_THAT(text.out, HasSubstr("5a 5a 5a 5a"));
  EXPECT_THAT(text.out, HasSubstr("Nonce: 0x1234567890ABCDEF"));
  EXPECT_THAT(text.out, HasSubstr("Certificate required: yes"));
}

// openssl checks the bare token, hence -token_in, against the digest and the test CA. This shows
// that the token was cut out of the reply intact.
TEST_F(SignatureTimestampTest, TheTokenOfAGrantedReplyVerifies) {
  const std::string token =
      TimestampTokenOfReply(Reply(TimestampRequest(kDigest, kNonce)), kDigest, kNonce);
  TempFolder folder;
  Write(folder.File("token.der"), token);
  const CommandResult verify =
      RunCommand("openssl", {"ts", "-verify", "-token_in", "-in", folder.File("token.der"),
                             "-digest", Hex(kDigest), "-CAfile", keys_->File("ca.crt")});
  EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
  EXPECT_THAT(verify.out, HasSubstr("Verification: OK"));
}

// A nonce whose top byte needs a leading zero in DER, and a small one.
TEST_F(SignatureTimestampTest, NoncesOfEverySizeComeBack) {
  // DER integers are signed, so 0x80 is written as the two bytes 00 80, while 1 takes one byte and
  // kNonce, whose top byte is 0x12, takes eight. Each must compare equal after the trip through
  // openssl.
  for (const std::uint64_t nonce : {std::uint64_t{0x80}, std::uint64_t{1}, kNonce}) {
    EXPECT_EQ(RefusalOf(Reply(TimestampRequest(kDigest, nonce)), kDigest, nonce), "(taken)")
        << nonce;
  }
}

struct WrongReply {
  const char* name;
  const char* reason;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from SignatureTimestampTest.
class SignatureTimestampWrongReplyTest : public SignatureTimestampTest,
                                         public ::testing::WithParamInterface<WrongReply> {};

TEST_P(SignatureTimestampWrongReplyTest, IsRefusedWithItsReason) {
  // Held as a std::string so that the comparisons below look at the characters, not at pointers.
  const std::string name = GetParam().name;
  // A name without a branch below leaves this empty, and the final check then fails because every
  // reason has text. A new WrongReply therefore needs its own branch.
  std::string reply;
  if (name == "OtherDigest") {
    // The nonce matches and only the digest differs, so the refusal can come from the digest check
    // alone.
    reply = RefusalOf(Reply(TimestampRequest(kOtherDigest, kNonce)), kDigest, kNonce);
  } else if (name == "OtherNonce") {
    // Here the digest matches and the nonce is one too high, ending in F0 instead of EF.
    reply = RefusalOf(Reply(TimestampRequest(kDigest, kNonce + 1)), kDigest, kNonce);
  } else if (name == "NoNonce") {
    // The request has no nonce, so the token has none to return; that is refused with the same
    // reason as a wrong nonce.
    reply = RefusalOf(Reply(OpensslRequest(Hex(kDigest), "sha256")), kDigest, kNonce);
  } else if (name == "Rejection") {
    // The authority takes SHA-256 only.
    reply = RefusalOf(Reply(OpensslRequest(std::string(40, 'a'), "sha1")), kDigest, kNonce);
  } else if (name == "NotAReply") {
    reply = RefusalOf("<html>busy</html>", kDigest, kNonce);
  } else if (name == "TrailingBytes") {
    // The reply itself is good; the one byte after its end is enough to have it refused as no
    // response at all.
    reply = RefusalOf(Reply(TimestampRequest(kDigest, kNonce)) + "x", kDigest, kNonce);
  } else if (name == "Empty") {
    reply = RefusalOf("", kDigest, kNonce);
  }
  // Only a part of the message is compared, since the rejection's text goes on after the opening
  // bracket.
  EXPECT_THAT(reply, HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SignatureTimestampWrongReplyTest,
    ::testing::Values(WrongReply{"OtherDigest", "token stamps another digest than ours"},
                      WrongReply{"OtherNonce", "token carries another nonce than ours"},
                      WrongReply{"NoNonce", "token carries another nonce than ours"},
                      WrongReply{"Rejection", "the time-stamp authority answered rejection ("},
                      WrongReply{"NotAReply", "is not an RFC 3161 time-stamp response"},
                      WrongReply{"TrailingBytes", "is not an RFC 3161 time-stamp response"},
                      WrongReply{"Empty", "is not an RFC 3161 time-stamp response"}),
    [](const ::testing::TestParamInfo<WrongReply>& param) {
      // These names become part of the test names, where googletest wants letters and digits only
      // and no duplicates.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace billprint
