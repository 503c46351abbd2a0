// SPDX-License-Identifier: Apache-2.0
// Pieces coded with one shared Huffman code and joined at the bit in one
// block: the zlib stream they make inflates (zlib, as a reader does) to
// exactly the pieces' bytes one after another, whatever the pieces hold,
// bytes the code never saw among them, and in whatever order and number
// they are joined.
#include "output/pdf/shared_code.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "output/pdf/deflate_pieces.h"

namespace billprint {
namespace {

// data as a piece made by zlib (a sync flush after a fresh start): a piece
// of another coder's, joined beside the shared code's block.
DeflatePiece ZlibPiece(std::string_view data) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  DeflatePiece piece;
  piece.size = data.size();
  piece.adler = static_cast<std::uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  piece.deflated.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(piece.deflated.data());
  stream.avail_out = static_cast<uInt>(piece.deflated.size());
  EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
  piece.deflated.resize(piece.deflated.size() - stream.avail_out);
  deflateEnd(&stream);
  return piece;
}

// A zlib stream inflated whole, its Adler-32 checked; "not zlib" when it is
// not one stream that ends where the bytes end.
std::string Inflate(const std::string& stream, std::size_t expected) {
  std::string out(expected + 64, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK) {
    return "not zlib";
  }
  out.resize(size);
  return out;
}

std::string Noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Outline-like bytes: short records with small numbers, repeating loosely.
std::string Records(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes += '\0';
    bytes += static_cast<char>(random() % 8);
    bytes += static_cast<char>(0x30 + random() % 4);
    bytes += static_cast<char>(random() % 3 == 0 ? 0x21 : 0x01);
  }
  return bytes;
}

struct JoinCase {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::size_t> joined;          // which pieces, in order
  std::vector<std::size_t> ownBlocks = {};  // pieces coded as blocks of their own
};

void PrintTo(const JoinCase& joinCase, std::ostream* out) { *out << joinCase.name; }

class SharedCodeBlock : public ::testing::TestWithParam<JoinCase> {};

TEST_P(SharedCodeBlock, InflatesToThePiecesJoined) {
  // The code is learnt from outline-like bytes only.
  const std::string sample = Records(500, 1);
  const SharedCode code = SharedCode::Learn({sample, Records(300, 2)});
  std::vector<CodedPiece> coded;
  const auto& own = GetParam().ownBlocks;
  for (std::size_t n = 0; n < GetParam().pieces.size(); ++n) {
    const std::string& piece = GetParam().pieces[n];
    const bool block = std::find(own.begin(), own.end(), n) != own.end();
    coded.push_back(block ? SharedCode::CodeAsBlock(piece) : code.Code(piece));
  }
  std::vector<const CodedPiece*> parts;
  std::string expected;
  for (const std::size_t n : GetParam().joined) {
    parts.push_back(&coded[n]);
    expected += GetParam().pieces[n];
  }
  JoinedDeflate joined;
  joined.Append(ZlibPiece("before the block"));
  joined.Append(code.Block(parts));
  joined.Append(ZlibPiece("after it"));
  EXPECT_TRUE(Inflate(joined.Finish(), expected.size() + 24) ==
              "before the block" + expected + "after it");
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SharedCodeBlock,
    ::testing::Values(
        JoinCase{"NoPieces", {}, {}}, JoinCase{"OneEmptyPiece", {""}, {0}},
        JoinCase{"OneByte", {"x"}, {0}},
        JoinCase{"EveryByteValueUnseenInTheSamples", {Noise(3000, 7), Records(40, 3)}, {0, 1}},
        JoinCase{"SameBitsTwiceAndOutOfOrder",
                 {Records(30, 4), Records(5, 5), "abcabcabcabc"},
                 {2, 0, 1, 0, 2, 2}},
        JoinCase{
            "LongerThanTheWindowWithLongestMatches",
            {std::string(70000, 'b') + Noise(40000, 8) + std::string(300, 'c') + Noise(40000, 8),
             Records(10, 6)},
            {1, 0, 1}},
        JoinCase{"BlocksOfTheirOwnBetweenAndAtTheEnds",
                 {Records(200, 9), Records(20, 10), Noise(500, 11), ""},
                 {0, 1, 2, 1, 3, 0, 0},
                 {0, 2, 3}}),
    [](const ::testing::TestParamInfo<JoinCase>& joinCase) { return joinCase.param.name; });

// Pieces of one stream coded in turn, each matched against the stream's
// bytes before it (the glyphs between a document's runs), some coded as
// blocks of their own and made findable every fourth byte (the runs).
struct StreamPart {
  std::string bytes;
  bool ownBlock = false;
};

struct StreamCase {
  const char* name;
  std::vector<StreamPart> parts;
  bool fixed = false;  // deflate's fixed code, not one learnt
};

void PrintTo(const StreamCase& streamCase, std::ostream* out) { *out << streamCase.name; }

std::uint32_t Adler(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      adler32(1, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The zlib stream of the parts; stream gets their bytes joined.
std::string CodeStream(const SharedCode& code, const std::vector<StreamPart>& parts,
                       StreamMatches& matches, std::string& stream) {
  stream.clear();
  for (const StreamPart& part : parts) stream += part.bytes;
  matches.Start(stream.size());
  std::deque<CodedPiece> coded;
  std::vector<const CodedPiece*> pieces;
  std::size_t from = 0;
  for (const StreamPart& part : parts) {
    const std::size_t to = from + part.bytes.size();
    if (part.ownBlock) {
      coded.push_back(SharedCode::CodeAsBlock(part.bytes));
      matches.Add(stream, from, to, 4);
    } else {
      coded.push_back(code.CodeInStream(stream, from, to, Adler(part.bytes), matches));
    }
    pieces.push_back(&coded.back());
    from = to;
  }
  JoinedDeflate joined;
  joined.Append(code.Block(pieces));
  return joined.Finish();
}

class SharedCodeStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(SharedCodeStream, InflatesToTheStream) {
  const std::string sample = Records(500, 1) + Records(200, 2) + Records(500, 1);
  const SharedCode code = GetParam().fixed ? SharedCode::Fixed() : SharedCode::LearnStream(sample);
  StreamMatches matches;
  std::string stream;
  const std::string deflated = CodeStream(code, GetParam().parts, matches, stream);
  EXPECT_TRUE(Inflate(deflated, stream.size()) == stream);
  // The next stream, its parts the other way round, with the same matcher:
  // what the first left is not matched.
  std::vector<StreamPart> reversed(GetParam().parts.rbegin(), GetParam().parts.rend());
  std::string next;
  const std::string nextDeflated = CodeStream(code, reversed, matches, next);
  EXPECT_TRUE(Inflate(nextDeflated, next.size()) == next);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SharedCodeStream,
    ::testing::Values(
        StreamCase{"RepeatsOfEarlierPieces",
                   {{Records(100, 1)},
                    {Records(100, 2)},
                    {Records(100, 1)},
                    {Noise(300, 3)},
                    {Records(100, 2) + Records(100, 1)}}},
        StreamCase{"MatchesIntoBlocksOfTheirOwn",
                   {{Records(300, 4), true},
                    {Records(300, 4)},
                    {Noise(100, 5)},
                    {Records(300, 4) + "x", true},
                    {"y" + Records(300, 4)}}},
        StreamCase{"RepeatsFartherBackThanTheWindow",
                   {{Noise(1000, 6)}, {std::string(40000, 'z')}, {Noise(1000, 6)}}},
        StreamCase{"LongestMatchesAndOverlaps",
                   {{std::string(1000, 'q')},
                    {std::string(600, 'q') + Noise(50, 7)},
                    {"qqqq" + Noise(50, 7) + "qqq"}}},
        StreamCase{"TinyAndEmptyPieces", {{""}, {"a"}, {"abc"}, {"abcd"}, {"abcdabcd"}, {""}}},
        StreamCase{"EveryByteValue", {{Noise(3000, 8)}, {Noise(3000, 9)}, {Noise(3000, 8)}}},
        StreamCase{
            "FixedCode", {{Records(100, 1)}, {Noise(300, 3)}, {Records(100, 1)}, {"abcd"}}, true},
        StreamCase{"FixedCodeEmpty", {}, true}),
    [](const ::testing::TestParamInfo<StreamCase>& streamCase) { return streamCase.param.name; });

}  // namespace
}  // namespace billprint
