// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/shared_code.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace billprint {
namespace {

// Bits run low first within bytes and words: words are loaded and stored
// whole, which needs a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// Entry i belongs to symbol 257 + i. A length of 20 falls in entry 12 (base 19, 2 extra bits), so
// symbol 269 goes out, followed by the extra value 1.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
// Entry 27 (base 227, 5 extra bits) could express 258 too, but LengthIndex searches from the top,
// so 258 takes entry 28 and no extra bits.
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance 300 falls in entry 16 (base 257, 7 extra bits) and is sent with the extra value 43. The
// last entry reaches 24577 + 8191 = 32768, which is kWindow.
constexpr std::array<std::uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                      4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                      9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code-length code's lengths are written in.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};
// Literals take symbols 0 to 255 and match lengths start at 257.
constexpr int kEndOfBlock = 256;
constexpr std::size_t kMaxMatch = 258;
constexpr std::size_t kWindow = 32768;
// These two serve Tokens: 4096 slots and at most 96 candidates a search. StreamMatches has
// constants of the same names, and its own members use those.
constexpr int kHashBits = 12;
constexpr int kChain = 96;

// Searches down from the largest base. The length must be at least 3, or no base fits and the
// index runs below 0.
int LengthIndex(std::size_t length) {
  int index = 28;
  while (kLengthBase[static_cast<std::size_t>(index)] > length) --index;
  return index;
}

// As LengthIndex; the distance must be at least 1.
int DistanceIndex(std::size_t distance) {
  int index = 29;
  while (kDistanceBase[static_cast<std::size_t>(index)] > distance) --index;
  return index;
}

// The distance counts only for a match, the literal only when length is 0. The largest values, 258
// and 32768, fit in 16 bits.
struct Token {
  std::uint16_t length = 0;  // 0: a literal
  std::uint16_t distance = 0;
  std::uint8_t literal = 0;
};

// LZ77 of data alone: a match reaches back only into data. A hash chain of
// three-byte prefixes, with a match taken late when the next byte starts a
// longer one.
std::vector<Token> Tokens(std::string_view data) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t size = data.size();
  std::vector<Token> tokens;
  tokens.reserve(size);
  std::vector<std::int32_t> head(std::size_t{1} << kHashBits, -1);
  // For each position, the one before it in the same slot; -1 ends a chain, as it marks an empty
  // slot in head.
  std::vector<std::int32_t> previous(size, -1);
  // Reads three bytes, so callers first check that at + 3 is within size. The multiplication mixes
  // them into the high bits, which become the slot.
  const auto hash = [&](std::size_t at) {
    const std::uint32_t value = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
    return (value * 2654435761u) >> (32 - kHashBits);
  };
  const auto insert = [&](std::size_t at) {
    if (at + 3 > size) return;
    const auto slot = hash(at);
    previous[at] = head[slot];
    head[slot] = static_cast<std::int32_t>(at);
  };
  // Candidates come nearest first and only a strictly longer one replaces the best, so of equal
  // lengths the shortest distance wins. On a result of 0 the distance means nothing.
  const auto longest = [&](std::size_t at, std::size_t& distance) -> std::size_t {
    if (at + 3 > size) return 0;
    const std::size_t most = std::min(kMaxMatch, size - at);
    std::size_t best = 0;
    int chain = kChain;
    for (std::int32_t from = head[hash(at)]; from >= 0 && chain-- > 0;
         from = previous[static_cast<std::size_t>(from)]) {
      const auto start = static_cast<std::size_t>(from);
      // The rest of the chain lies farther back still.
      if (at - start > kWindow) break;
      // A match may run on into the bytes it is itself producing: in "abcabcabc", position 3
      // matches position 0 for 6 bytes at distance 3.
      std::size_t length = 0;
      while (length < most && bytes[start + length] == bytes[at + length]) ++length;
      if (length > best) {
        best = length;
        distance = at - start;
        if (length == most) break;
      }
    }
    return best >= 3 ? best : 0;
  };

  std::size_t at = 0;
  bool carried = false;
  std::size_t length = 0;
  std::size_t distance = 0;
  while (at < size) {
    if (!carried) length = longest(at, distance);
    carried = false;
    // Inserted after its own search, or it would find itself at distance 0, and before the search
    // at the next byte, which may match it at distance 1.
    insert(at);
    if (length > 0 && length < kMaxMatch && at + 1 < size) {
      std::size_t nextDistance = 0;
      const std::size_t next = longest(at + 1, nextDistance);
      // The byte goes out as a literal and the longer match is carried into the next round, so it
      // is not searched for twice. There it may be put off once more for a still longer one.
      if (next > length) {
        tokens.push_back({0, 0, bytes[at]});
        ++at;
        length = next;
        distance = nextDistance;
        carried = true;
        continue;
      }
    }
    if (length == 0) {
      tokens.push_back({0, 0, bytes[at]});
      ++at;
      continue;
    }
    tokens.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance), 0});
    // The positions a match covers are made findable too; the first one already is.
    for (std::size_t i = 1; i < length; ++i) insert(at + i);
    at += length;
  }
  return tokens;
}

// The length and distance codes by table, for coding a document's bytes.
struct CodeIndex {
  // Entries 0 to 2 stay zero and are not asked for, as no match is that short.
  std::array<std::uint8_t, kMaxMatch + 1> length{};  // by match length
  std::array<std::uint8_t, 512> distance{};  // by distance - 1 (to 256), then (distance - 1) >> 7
  CodeIndex() {
    for (std::size_t n = 3; n <= kMaxMatch; ++n)
      length[n] = static_cast<std::uint8_t>(LengthIndex(n));
    for (std::size_t d = 1; d <= 256; ++d)
      distance[d - 1] = static_cast<std::uint8_t>(DistanceIndex(d));
    // Above 256 each code's range begins just after a multiple of 128, so 128 neighbours can share
    // an entry. Distance 300 gives 299 >> 7 = 2, entry 258, filled from distance 257. High parts 0
    // and 1 belong to the direct half of the table.
    for (std::size_t high = 2; high < 256; ++high) {
      distance[256 + high] = static_cast<std::uint8_t>(DistanceIndex((high << 7) + 1));
    }
  }
  std::size_t Distance(std::size_t d) const {
    return d <= 256 ? distance[d - 1] : distance[256 + ((d - 1) >> 7)];
  }
};

const CodeIndex& Index() {
  // Built on the first call, which the language makes safe between threads, and only read
  // afterwards.
  static const CodeIndex index;
  return index;
}

std::uint32_t Load32(const unsigned char* at) {
  std::uint32_t value;
  // Copied, not cast, since the address need not be aligned.
  std::memcpy(&value, at, 4);
  return value;
}

// How many bytes (4 to most) at b repeat those at a, the first four known
// equal; eight compared at a time (the first that differs is the lowest
// differing byte of a little-endian word).
std::size_t MatchLength(const unsigned char* a, const unsigned char* b, std::size_t most) {
  std::size_t length = 4;
  while (length + 8 <= most) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + length, 8);
    std::memcpy(&y, b + length, 8);
    // The lowest set bit of the XOR lies in the first differing byte: if that is byte 2, the bit
    // is one of 16 to 23 and the shift by 3 gives 2.
    if (x != y) return length + static_cast<std::size_t>(std::countr_zero(x ^ y) >> 3);
    length += 8;
  }
  while (length < most && a[length] == b[length]) ++length;
  return length;
}

// Four bytes must be readable here. Add and StreamTokens have to use the same hash, or positions
// added beforehand would not be found.
std::uint32_t Hash4(const unsigned char* at) {
  return (Load32(at) * 2654435761u) >> (32 - StreamMatches::kHashBits);
}

// LZ77 of stream[from, to) with matches back into the stream's bytes made
// findable before (and into these as they are passed): greedy, a few
// candidates a position, four bytes at least. emit(length, distance) per
// match, emit(0, byte) per literal.
template <typename Emit>
void StreamTokens(const unsigned char* bytes, std::size_t from, std::size_t to,
                  StreamMatches& matches, Emit&& emit) {
  std::uint32_t* head = matches.Head();
  std::uint32_t* previous = matches.Previous();
  // Both tables hold positions plus base. A smaller value is an empty slot or a leftover of an
  // earlier stream and ends the chain.
  const std::uint32_t base = matches.Base();
  std::size_t at = from;
  while (at + 4 <= to) {
    const std::uint32_t slot = Hash4(bytes + at);
    const std::uint32_t word = Load32(bytes + at);
    // A match stops at to, so that the next range starts on a token of its own.
    const std::size_t most = std::min(kMaxMatch, to - at);
    std::size_t best = 0;
    std::size_t distance = 0;
    int chain = StreamMatches::kChain;
    for (std::uint32_t candidate = head[slot]; candidate >= base && chain-- > 0;
         candidate = previous[candidate - base]) {
      const std::size_t start = candidate - base;
      if (at - start > kWindow) break;
      // Different words can share a slot. Such a candidate is passed over but still uses up one of
      // the chain's tries.
      if (Load32(bytes + start) != word) continue;
      const std::size_t length = MatchLength(bytes + start, bytes + at, most);
      if (length > best) {
        best = length;
        distance = at - start;
        if (length == most) break;
      }
    }
    // Entered only after the search, so that the position cannot match itself.
    previous[at] = head[slot];
    head[slot] = base + static_cast<std::uint32_t>(at);
    if (best == 0) {
      emit(0, bytes[at]);
      ++at;
      continue;
    }
    emit(best, distance);
    const std::size_t next = at + best;
    // Hash4 reads four bytes, so the last start is to - 4. The loop's condition puts to at 4 or
    // more, so the subtraction cannot wrap.
    const std::size_t end = std::min(next, to - 3);
    for (++at; at < end; ++at) {
      const std::uint32_t inner = Hash4(bytes + at);
      previous[at] = head[inner];
      head[inner] = base + static_cast<std::uint32_t>(at);
    }
    at = next;
  }
  // Three bytes at most are left, too few for a match.
  for (; at < to; ++at) emit(0, bytes[at]);
}

// Huffman code lengths for the counts (0: the symbol is not coded), none
// longer than limit: counts are halved until the tree is shallow enough.
std::vector<std::uint8_t> HuffmanLengths(std::vector<std::uint64_t> counts, int limit) {
  const std::size_t symbols = counts.size();
  std::vector<std::uint8_t> lengths(symbols, 0);
  for (;;) {
    using Node = std::pair<std::uint64_t, std::size_t>;
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    // Symbols are nodes 0 to symbols - 1 and joined nodes are numbered from there. n leaves need n
    // - 1 joins, so twice the symbols is enough.
    std::vector<std::size_t> parent(2 * symbols, 0);
    for (std::size_t s = 0; s < symbols; ++s) {
      if (counts[s] > 0) queue.emplace(counts[s], s);
    }
    // A lone symbol would sit at the root with depth 0; it gets one bit, since 0 means not coded.
    if (queue.size() == 1) {
      lengths[queue.top().second] = 1;
      return lengths;
    }
    std::size_t next = symbols;
    while (queue.size() > 1) {
      // The two rarest nodes are joined each time, equal counts by the lower node number, so the
      // same counts give the same lengths. Counts 1, 1, 2, 4 end at depths 3, 3, 2, 1.
      const Node a = queue.top();
      queue.pop();
      const Node b = queue.top();
      queue.pop();
      parent[a.second] = next;
      parent[b.second] = next;
      queue.emplace(a.first + b.first, next++);
    }
    // The node joined last is the root. With no counts at all every symbol is skipped below and
    // all lengths stay 0.
    const std::size_t root = next - 1;
    int deepest = 0;
    for (std::size_t s = 0; s < symbols; ++s) {
      if (counts[s] == 0) continue;
      int depth = 0;
      for (std::size_t node = s; node != root; node = parent[node]) ++depth;
      lengths[s] = static_cast<std::uint8_t>(depth);
      deepest = std::max(deepest, depth);
    }
    if (deepest <= limit) return lengths;
    for (std::uint64_t& count : counts) {
      // Halving brings the counts closer together and so flattens the tree. The floor of 1 keeps a
      // coded symbol coded; once all counts are 1 the tree is as flat as it gets, which ends the
      // loop for the limits used here.
      if (count > 0) count = std::max<std::uint64_t>(1, count / 2);
    }
  }
}

// The canonical codes of the lengths, bits reversed to be written low bit
// first.
template <std::size_t N>
void CanonicalCodes(const std::vector<std::uint8_t>& lengths, std::array<std::uint16_t, N>& codes,
                    std::array<std::uint8_t, N>& lengthsOut) {
  std::array<std::uint32_t, 16> count{};
  // Takes in all lengths, even if there are more than N: those past N shift the codes but are not
  // stored.
  for (const std::uint8_t length : lengths) ++count[length];
  // Symbols without a code must not move the first code of one bit.
  count[0] = 0;
  std::array<std::uint32_t, 16> next{};
  std::uint32_t code = 0;
  for (std::size_t bits = 1; bits < 16; ++bits) {
    // The first code of each length follows on from the shorter ones. Lengths 2, 1, 3, 3 give the
    // first codes 0, 10 and 110, so the symbols get 10, 0, 110 and 111.
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  for (std::size_t s = 0; s < N; ++s) {
    const std::uint8_t length = lengths[s];
    lengthsOut[s] = length;
    if (length == 0) continue;
    std::uint32_t value = next[length]++;
    // Deflate sends a Huffman code from its top bit, while BitWriter sends the low bit first: 110
    // is kept as 011.
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
      reversed = reversed << 1 | (value & 1);
      value >>= 1;
    }
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Writes bits low bit first into a buffer made large enough beforehand.
class BitWriter {
 public:
  explicit BitWriter(unsigned char* out) : out_(out) {}
  // Fewer than 32 bits are held between calls, so up to 32 more fit in pending_. Bits set above
  // count would spoil those that follow.
  void Put(std::uint32_t bits, int count) {
    pending_ |= static_cast<std::uint64_t>(bits) << held_;
    held_ += count;
    if (held_ >= 32) {
      Store32(static_cast<std::uint32_t>(pending_));
      pending_ >>= 32;
      held_ -= 32;
    }
  }
  // A coded piece's bits after those written: its bytes shifted in four at
  // a time.
  void Append(const CodedPiece& piece) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.bits.data());
    const std::size_t whole = piece.bitCount / 8;
    std::size_t i = 0;
    for (; i + 4 <= whole; i += 4) {
      std::uint32_t word;
      std::memcpy(&word, bytes + i, 4);
      // Thirty-two bits go in and thirty-two come out, so held_ stays as it is and the piece may
      // start at any bit.
      pending_ |= static_cast<std::uint64_t>(word) << held_;
      Store32(static_cast<std::uint32_t>(pending_));
      pending_ >>= 32;
    }
    for (; i < whole; ++i) Put(bytes[i], 8);
    // Only the piece's own bits of its last byte count. A piece of 45 bits goes in as one word,
    // one byte and 5 bits masked with 31.
    const int rest = static_cast<int>(piece.bitCount % 8);
    if (rest > 0) Put(bytes[whole] & ((1u << rest) - 1), rest);
  }
  // Pads with zero bits to the byte; the end of what was written.
  unsigned char* Flush() {
    for (; held_ > 0; held_ -= 8) {
      *out_++ = static_cast<unsigned char>(pending_);
      pending_ >>= 8;
    }
    // The last step can take held_ below 0; from here writing would go on at a byte boundary.
    held_ = 0;
    pending_ = 0;
    return out_;
  }

 private:
  void Store32(std::uint32_t word) {
    std::memcpy(out_, &word, 4);
    out_ += 4;
  }

  unsigned char* out_;
  std::uint64_t pending_ = 0;
  int held_ = 0;
};

// One code-length symbol of a block's table: a length (0..15), or a repeat
// (16: the last length 3-6 times, 17: zero 3-10 times, 18: zero 11-138
// times) with its extra bits.
struct LengthSymbol {
  std::uint8_t symbol = 0;
  std::uint8_t extra = 0;
};

// The lengths as the table sends them, runs of the same length shortened
// with repeats.
std::vector<LengthSymbol> RunLengths(const std::vector<std::uint8_t>& lengths) {
  std::vector<LengthSymbol> out;
  out.reserve(lengths.size());
  for (std::size_t i = 0; i < lengths.size();) {
    const std::uint8_t length = lengths[i];
    std::size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == length) ++run;
    i += run;
    if (length == 0) {
      // A run of 150 zeros becomes two of these, 138 (extra 127) and 12 (extra 1). Fewer than 11
      // are left for the shorter repeat.
      while (run >= 11) {
        const std::size_t take = std::min<std::size_t>(run, 138);
        out.push_back({18, static_cast<std::uint8_t>(take - 11)});
        run -= take;
      }
      if (run >= 3) {
        out.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      // Symbol 16 repeats the length before it, so the length is sent once first. Nine 8s become
      // 8, a repeat of 6 (extra 3) and two plain 8s.
      out.push_back({length, 0});
      --run;
      while (run >= 3) {
        const std::size_t take = std::min<std::size_t>(run, 6);
        out.push_back({16, static_cast<std::uint8_t>(take - 3)});
        run -= take;
      }
    }
    for (; run > 0; --run) out.push_back({length, 0});
  }
  return out;
}

// A dynamic block's header: not the last block, its table (all literal,
// length and distance codes, the lengths sent with repeats under a code of
// their own).
CodedPiece TableHeader(const std::vector<std::uint8_t>& symbolLengths,
                       const std::vector<std::uint8_t>& distanceLengths) {
  // Both sets form one sequence, so a repeat may run from the symbols' lengths into the
  // distances'.
  std::vector<std::uint8_t> all(symbolLengths);
  all.insert(all.end(), distanceLengths.begin(), distanceLengths.end());
  const std::vector<LengthSymbol> sent = RunLengths(all);
  std::vector<std::uint64_t> lengthCounts(19, 0);
  for (const LengthSymbol& entry : sent) ++lengthCounts[entry.symbol];
  // These lengths are sent in 3 bits each, hence the limit of 7.
  const std::vector<std::uint8_t> lengthLengths = HuffmanLengths(lengthCounts, 7);
  std::array<std::uint16_t, 19> lengthCode{};
  std::array<std::uint8_t, 19> lengthLength{};
  CanonicalCodes(lengthLengths, lengthCode, lengthLength);
  // Unused lengths at the end of the sending order are dropped, but the format asks for at least
  // 4.
  std::size_t coded = 19;
  while (coded > 4 && lengthLength[kCodeLengthOrder[coded - 1]] == 0) --coded;

  CodedPiece header;
  // An upper bound: 14 bits an entry (a code of 7 and 7 extra), 19 lengths of 3 bits, 17 bits for
  // the fields before them, and 8 bytes to spare.
  header.bits.assign(8 + (sent.size() * 14 + 19 * 3 + 17) / 8, '\0');
  BitWriter writer(reinterpret_cast<unsigned char*>(header.bits.data()));
  std::uint64_t bitCount = 0;
  const auto put = [&](std::uint32_t bits, int count) {
    writer.Put(bits, count);
    bitCount += static_cast<std::uint64_t>(count);
  };
  put(0, 1);  // not the last block
  put(2, 2);  // dynamic codes
  // The counts are sent less their smallest values, 257, 1 and 4, to fit their fields.
  put(static_cast<std::uint32_t>(symbolLengths.size() - 257), 5);
  put(static_cast<std::uint32_t>(distanceLengths.size() - 1), 5);
  put(static_cast<std::uint32_t>(coded - 4), 4);
  for (std::size_t i = 0; i < coded; ++i) put(lengthLength[kCodeLengthOrder[i]], 3);
  for (const LengthSymbol& entry : sent) {
    put(lengthCode[entry.symbol], lengthLength[entry.symbol]);
    if (entry.symbol == 16) put(entry.extra, 2);
    if (entry.symbol == 17) put(entry.extra, 3);
    if (entry.symbol == 18) put(entry.extra, 7);
  }
  writer.Flush();
  // The exact bit count is kept because what follows starts at the very next bit, not at a byte.
  header.bitCount = bitCount;
  header.bits.resize((bitCount + 7) / 8);
  return header;
}
}  // namespace

void StreamMatches::Start(std::size_t size) {
  // The head table is not cleared for each stream: a higher base makes all older entries count as
  // empty. After a first stream of 1000 bytes the next base is 1002. Only when the numbers near
  // 2^31 is the table zeroed and counting begun again at 1, which keeps 0 free for an empty slot.
  if (head_.empty() || next_ + size >= (1u << 31)) {
    head_.assign(std::size_t{1} << kHashBits, 0);
    next_ = 1;
  }
  base_ = next_;
  next_ = base_ + static_cast<std::uint32_t>(size) + 1;
  // Old contents may stay, since an entry is written before a chain leads to it.
  if (previous_.size() < size) previous_.resize(size);
}

void StreamMatches::Add(std::string_view stream, std::size_t from, std::size_t to,
                        std::size_t step) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
  // A position needs four bytes to be hashed: in a stream of 10 the last is 6, so to becomes 7. A
  // stream under four bytes adds nothing.
  if (to > stream.size() - std::min<std::size_t>(stream.size(), 3)) {
    to = stream.size() - std::min<std::size_t>(stream.size(), 3);
  }
  // Start must have been called for at least this stream's size, and step must not be 0. Positions
  // should be added once and in rising order, as the search takes a chain to run from near to far.
  for (std::size_t at = from; at < to; at += step) {
    const std::uint32_t slot = Hash4(bytes + at);
    previous_[at] = head_[slot];
    head_[slot] = base_ + static_cast<std::uint32_t>(at);
  }
}

// Counts the tokens that Code's own matching makes of the samples, so the code fits pieces made by
// Code. Bytes no sample contains can still be coded.
SharedCode SharedCode::Learn(const std::vector<std::string_view>& samples) {
  // Every symbol counted once more than seen, so that each has a code.
  std::vector<std::uint64_t> symbols(kSymbols, 1);
  std::vector<std::uint64_t> distances(kDistances, 1);
  for (const std::string_view sample : samples) {
    for (const Token& token : Tokens(sample)) {
      if (token.length == 0) {
        ++symbols[token.literal];
      } else {
        ++symbols[257 + static_cast<std::size_t>(LengthIndex(token.length))];
        ++distances[static_cast<std::size_t>(DistanceIndex(token.distance))];
      }
    }
  }
  return FromCounts(symbols, distances);
}

// As Learn, but counts with StreamTokens over the whole stream, the matching that CodeInStream
// uses.
SharedCode SharedCode::LearnStream(std::string_view stream) {
  std::vector<std::uint64_t> symbols(kSymbols, 1);
  std::vector<std::uint64_t> distances(kDistances, 1);
  StreamMatches matches;
  matches.Start(stream.size());
  const CodeIndex& index = Index();
  StreamTokens(reinterpret_cast<const unsigned char*>(stream.data()), 0, stream.size(), matches,
               [&](std::size_t length, std::size_t value) {
                 if (length == 0) {
                   ++symbols[value];
                 } else {
                   ++symbols[257 + index.length[length]];
                   ++distances[index.Distance(value)];
                 }
               });
  return FromCounts(symbols, distances);
}

SharedCode SharedCode::Fixed() {
  // Literals 0-143 in 8 bits, 144-255 in 9, lengths from 256 in 7 and from
  // 280 in 8 (286 and 287 are never coded but take their place in the
  // canonical order); every distance in 5.
  std::vector<std::uint8_t> symbolLengths(288, 8);
  std::fill(symbolLengths.begin() + 144, symbolLengths.begin() + 256, 9);
  std::fill(symbolLengths.begin() + 256, symbolLengths.begin() + 280, 7);
  const std::vector<std::uint8_t> distanceLengths(kDistances, 5);
  SharedCode code;
  CanonicalCodes(symbolLengths, code.symbolCode_, code.symbolLength_);
  CanonicalCodes(distanceLengths, code.distanceCode_, code.distanceLength_);
  // Not the last block; fixed codes.
  code.header_.bits.assign(1, '\x02');
  // Only the low three bits of the byte count: 0 for not the last, then 1 in two bits.
  code.header_.bitCount = 3;
  return code;
}

SharedCode SharedCode::FromCounts(const std::vector<std::uint64_t>& symbols,
                                  const std::vector<std::uint64_t>& distances) {
  SharedCode code;
  const std::vector<std::uint8_t> symbolLengths = HuffmanLengths(symbols, 15);
  const std::vector<std::uint8_t> distanceLengths = HuffmanLengths(distances, 15);
  CanonicalCodes(symbolLengths, code.symbolCode_, code.symbolLength_);
  CanonicalCodes(distanceLengths, code.distanceCode_, code.distanceLength_);
  code.header_ = TableHeader(symbolLengths, distanceLengths);
  return code;
}

// Codes stream[from, to) in one pass. Matches may reach back before from, so the piece decodes
// only where those same earlier bytes precede it. The Adler-32 is the caller's and is not checked
// here.
CodedPiece SharedCode::CodeInStream(std::string_view stream, std::size_t from, std::size_t to,
                                    std::uint32_t adler, StreamMatches& matches) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
  CodedPiece piece;
  piece.size = to - from;
  piece.adler = adler;
  // No code is longer than 15 bits; a match (four bytes at least) at most
  // 48 bits.
  piece.bits.resize((to - from) * 2 + 16);
  BitWriter writer(reinterpret_cast<unsigned char*>(piece.bits.data()));
  std::uint64_t bitCount = 0;
  const CodeIndex& index = Index();
  StreamTokens(bytes, from, to, matches, [&](std::size_t length, std::size_t value) {
    if (length == 0) {
      writer.Put(symbolCode_[value], symbolLength_[value]);
      bitCount += symbolLength_[value];
      return;
    }
    // A length of 8 at distance 10 takes entry 5 without extra bits and entry 6 (base 9) with the
    // extra value 1 in 2 bits.
    const std::size_t li = index.length[length];
    const std::size_t di = index.Distance(value);
    writer.Put(symbolCode_[257 + li], symbolLength_[257 + li]);
    writer.Put(static_cast<std::uint32_t>(length - kLengthBase[li]), kLengthExtra[li]);
    writer.Put(distanceCode_[di], distanceLength_[di]);
    writer.Put(static_cast<std::uint32_t>(value - kDistanceBase[di]), kDistanceExtra[di]);
    bitCount +=
        symbolLength_[257 + li] + kLengthExtra[li] + distanceLength_[di] + kDistanceExtra[di];
  });
  writer.Flush();
  piece.bitCount = bitCount;
  piece.bits.resize((bitCount + 7) / 8);
  return piece;
}

// Matches stay within data, so a piece can stand anywhere in a block of this code. The tokens are
// gone through twice, first to measure and then to write. The piece has neither header nor
// end-of-block symbol; Block adds them.
CodedPiece SharedCode::Code(std::string_view data) const {
  const std::vector<Token> tokens = Tokens(data);
  CodedPiece piece;
  piece.size = data.size();
  // 1 is the Adler-32 of no bytes, so empty data yields a piece of 0 bits that leaves a combined
  // checksum unchanged.
  piece.adler = static_cast<std::uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  std::uint64_t bitCount = 0;
  for (const Token& token : tokens) {
    if (token.length == 0) {
      bitCount += symbolLength_[token.literal];
      continue;
    }
    const auto li = static_cast<std::size_t>(LengthIndex(token.length));
    const auto di = static_cast<std::size_t>(DistanceIndex(token.distance));
    bitCount +=
        symbolLength_[257 + li] + kLengthExtra[li] + distanceLength_[di] + kDistanceExtra[di];
  }
  piece.bits.assign((bitCount + 7) / 8 + 8, '\0');
  BitWriter writer(reinterpret_cast<unsigned char*>(piece.bits.data()));
  for (const Token& token : tokens) {
    if (token.length == 0) {
      writer.Put(symbolCode_[token.literal], symbolLength_[token.literal]);
      continue;
    }
    const auto li = static_cast<std::size_t>(LengthIndex(token.length));
    const auto di = static_cast<std::size_t>(DistanceIndex(token.distance));
    writer.Put(symbolCode_[257 + li], symbolLength_[257 + li]);
    writer.Put(token.length - kLengthBase[li], kLengthExtra[li]);
    writer.Put(distanceCode_[di], distanceLength_[di]);
    writer.Put(token.distance - kDistanceBase[di], kDistanceExtra[di]);
  }
  writer.Flush();
  piece.bitCount = bitCount;
  piece.bits.resize((bitCount + 7) / 8);
  return piece;
}

// Learns a code from data alone and wraps the result as a complete block. It pays for its own
// table, and Block must end a running shared block before it.
CodedPiece SharedCode::CodeAsBlock(std::string_view data) {
  const SharedCode own = Learn({data});
  const CodedPiece coded = own.Code(data);
  CodedPiece block;
  block.size = coded.size;
  block.adler = coded.adler;
  block.ownBlock = true;
  block.bitCount = own.header_.bitCount + coded.bitCount + own.symbolLength_[kEndOfBlock];
  block.bits.assign(block.bitCount / 8 + 1 + 8, '\0');
  BitWriter writer(reinterpret_cast<unsigned char*>(block.bits.data()));
  writer.Append(own.header_);
  writer.Append(coded);
  writer.Put(own.symbolCode_[kEndOfBlock], own.symbolLength_[kEndOfBlock]);
  writer.Flush();
  block.bits.resize((block.bitCount + 7) / 8);
  return block;
}

DeflatePiece SharedCode::Block(const std::vector<const CodedPiece*>& pieces) const {
  DeflatePiece block;
  const std::uint64_t open = header_.bitCount + symbolLength_[kEndOfBlock];
  // Own blocks split the shared pieces into at most one run more than there are own blocks, so one
  // opening plus one for each own block is enough; the 3 bits are the closing block's header.
  std::uint64_t bitCount = open + 3;
  for (const CodedPiece* piece : pieces) bitCount += piece->bitCount + (piece->ownBlock ? open : 0);
  // The bits, a byte of padding at most, the stored block's four bytes, and
  // room for the writer's four-byte steps.
  block.deflated.resize(bitCount / 8 + 1 + 4 + 8);
  auto* start = reinterpret_cast<unsigned char*>(block.deflated.data());
  BitWriter writer(start);
  bool shared = false;  // within a block of the shared code
  for (const CodedPiece* piece : pieces) {
    // An own block brings its own header, which a decoder looks for only after an end-of-block
    // symbol. The shared header is written again when the next shared piece comes.
    if (piece->ownBlock && shared) {
      writer.Put(symbolCode_[kEndOfBlock], symbolLength_[kEndOfBlock]);
      shared = false;
    } else if (!piece->ownBlock && !shared) {
      writer.Append(header_);
      shared = true;
    }
    writer.Append(*piece);
    // Joins the checksums in piece order without the original bytes; the added piece's length is
    // needed for that.
    block.adler = static_cast<std::uint32_t>(
        adler32_combine(block.adler, piece->adler, static_cast<z_off_t>(piece->size)));
    block.size += piece->size;
  }
  if (shared) writer.Put(symbolCode_[kEndOfBlock], symbolLength_[kEndOfBlock]);
  // An empty stored block, not the last: to the byte, then length 0 and its
  // complement.
  writer.Put(0, 3);
  unsigned char* end = writer.Flush();
  for (const int byte : {0x00, 0x00, 0xFF, 0xFF}) *end++ = static_cast<unsigned char>(byte);
  // The result ends on a byte boundary with no block marked last, so further deflate blocks can be
  // appended bytewise, and a final one must follow to end the stream.
  block.deflated.resize(static_cast<std::size_t>(end - start));
  return block;
}

}  // namespace billprint
