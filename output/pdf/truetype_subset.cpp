// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/truetype_subset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// Reads one face of a TrueType font file and cuts from it small fonts that hold just the glyphs
// asked for, renumbered from 0. The constructor must run to its end first: it opens the file,
// finds the face's table directory and fills the tables, glyph offsets and metrics that later
// calls rely on. Subset then settles the glyph order, builds the glyph tables from outlines
// fetched through Glyph, and joins all tables behind a new directory with checksums. Outlines stay
// cached in face numbering, so one object serves many subsets. Font data is big-endian, and the
// byte helpers leave bounds to their callers.
std::uint16_t U16(const std::string& data, std::size_t at) {
  // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would otherwise
  // extend its sign over the other byte. Bytes 01 F4 give 500.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) << 8 |
                                    static_cast<unsigned char>(data[at + 1]));
}

std::uint32_t U32(const std::string& data, std::size_t at) {
  return static_cast<std::uint32_t>(U16(data, at)) << 16 | U16(data, at + 2);
}

void PutU16(std::string& data, std::size_t at, std::uint32_t value) {
  data[at] = static_cast<char>(value >> 8 & 0xFF);
  data[at + 1] = static_cast<char>(value & 0xFF);
}

void PutU32(std::string& data, std::size_t at, std::uint32_t value) {
  PutU16(data, at, value >> 16);
  PutU16(data, at + 2, value & 0xFFFF);
}

void AppendU16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value >> 8 & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void AppendU32(std::string& out, std::uint32_t value) {
  AppendU16(out, value >> 16);
  AppendU16(out, value & 0xFFFF);
}

// Adds the data as big-endian 32-bit words, wrapping modulo 2^32.
std::uint32_t CheckSum(const std::string& data) {
  std::uint32_t sum = 0;
  std::size_t i = 0;
  for (; i + 4 <= data.size(); i += 4) sum += U32(data, i);
  // One to three bytes left over count as a word filled up with zeros, so a table has the same sum
  // before and after padding. The six bytes 00 00 00 01 80 00 give 1 + 0x80000000 = 0x80000001.
  if (i < data.size()) {
    std::array<unsigned char, 4> tail{};
    std::memcpy(tail.data(), data.data() + i, data.size() - i);
    sum += static_cast<std::uint32_t>(tail[0]) << 24 | tail[1] << 16 | tail[2] << 8 | tail[3];
  }
  return sum;
}

// Composite glyph flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;

// Calls onComponent(byte offset of its glyph index) for each part of a
// composite glyph; nothing for a simple or empty one.
template <typename F>
void ForEachComponent(const std::string& outline, F onComponent) {
  // An outline starts with a 10-byte header whose first word is the signed contour count; a
  // negative count marks a composite, and its parts follow the header.
  if (outline.size() < 10 || static_cast<std::int16_t>(U16(outline, 0)) >= 0) return;
  std::size_t at = 10;
  for (;;) {
    // Flags and glyph index must both fit, so the callback can read or overwrite two bytes at the
    // offset it gets. A list cut short just ends here.
    if (at + 4 > outline.size()) return;
    const std::uint16_t flags = U16(outline, at);
    onComponent(at + 2);
    // Four bytes of flags and index, then two arguments of a word or a byte each, then the
    // optional scale. With words, a single scale and more parts to come, the part at 10 is
    // followed by one at 10 + 8 + 2 = 20.
    at += 4 + ((flags & kArgsAreWords) != 0 ? 4 : 2);
    if ((flags & kHaveScale) != 0) at += 2;
    if ((flags & kHaveXYScale) != 0) at += 4;
    if ((flags & kHaveTwoByTwo) != 0) at += 8;
    if ((flags & kMoreComponents) == 0) return;
  }
}

// A cmap with one empty format 4 subtable: readers that look for a cmap
// find one; the PDF maps codes to glyphs itself.
std::string EmptyCmap() {
  std::string cmap;
  AppendU16(cmap, 0);   // version
  AppendU16(cmap, 1);   // one subtable
  AppendU16(cmap, 3);   // Windows
  AppendU16(cmap, 1);   // Unicode BMP
  AppendU32(cmap, 12);  // its offset
  // The twelve values take 24 bytes, which is the length given as the second one. The single
  // segment covers just 0xFFFF, and its delta of 1 wraps that to glyph 0, the missing glyph.
  for (const std::uint32_t value : {4u, 24u, 0u, 2u, 2u, 0u, 0u, 0xFFFFu, 0u, 0xFFFFu, 1u, 0u}) {
    AppendU16(cmap, value);
  }
  return cmap;
}

}  // namespace

TrueTypeGlyphs::TrueTypeGlyphs(const std::string& file, unsigned faceIndex) : file_(file) {
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw BillprintError("Cannot read the font file " + file + ": " + std::strerror(errno));
  std::uint32_t directory = 0;
  const std::string start = ReadAt(0, 12);
  // A collection starts with a face count at byte 8 and a 4-byte directory offset per face from
  // byte 12: face 2's is at byte 20. A plain font file has face 0 only.
  if (start.compare(0, 4, "ttcf") == 0) {
    if (faceIndex >= U32(start, 8)) throw BillprintError("The font file " + file + " has no face " + std::to_string(faceIndex));
    directory = U32(ReadAt(12 + 4 * faceIndex, 4), 0);
  } else if (faceIndex != 0) {
    throw BillprintError("The font file " + file + " has no face " + std::to_string(faceIndex));
  }
  const std::string header = ReadAt(directory, 12);
  if (U32(header, 0) != 0x00010000 && header.compare(0, 4, "true") != 0) {
    throw BillprintError("The font file " + file + " has no TrueType outlines");
  }
  const std::uint16_t count = U16(header, 4);
  const std::string records = ReadAt(directory + 12, 16u * count);
  for (std::uint16_t i = 0; i < count; ++i) {
    // A record is the tag, a checksum (not used here), the offset and the length. Offsets count
    // from the start of the file, in a collection too, so ReadTable uses them unchanged.
    tables_[records.substr(16u * i, 4)] = {U32(records, 16u * i + 8), U32(records, 16u * i + 12)};
  }
  // The minimum lengths cover the fields read below and those Subset overwrites, such as the two
  // bytes at 50 in head and at 34 in hhea.
  head_ = ReadTable("head", 54);
  hhea_ = ReadTable("hhea", 36);
  maxp_ = ReadTable("maxp", 6);
  // ReadTable throws for a table that is absent, so optional ones are looked up first.
  os2_ = tables_.count("OS/2") != 0 ? ReadTable("OS/2", 0) : std::string();
  post_ = tables_.count("post") != 0 ? ReadTable("post", 0).substr(0, 32) : std::string();
  post_.resize(32, '\0');
  // The hinting programs go into every subset as they are: a glyph's
  // instructions call the font program's functions and read its control
  // values, and the control program runs before every glyph is drawn, so an
  // interpreter that hints (a printer's, after pdftops) needs all three. They
  // are small (HanaMin's 680 bytes together, WenQuanYi's 4, AR PL UMing has
  // none), while stripping the glyphs' instructions instead would save
  // nothing with the installed faces, whose glyphs carry none.
  for (const char* tag : {"cvt ", "fpgm", "prep"}) {
    if (tables_.count(tag) != 0) hinting_.emplace_back(tag, ReadTable(tag, 0));
  }
  PutU32(post_, 0, 0x00030000);  // no glyph names
  glyphCount_ = U16(maxp_, 4);
  const std::string loca = ReadTable("loca", 0);
  const bool longOffsets = U16(head_, 50) != 0;
  // One more entry than there are glyphs: a glyph's length is the next offset less its own, and
  // the last glyph needs an end as well.
  locations_.resize(glyphCount_ + 1u);
  for (std::uint32_t i = 0; i <= glyphCount_; ++i) {
    if (longOffsets) {
      if (4u * i + 4 > loca.size()) throw BillprintError("The font file " + file + " is damaged (loca)");
      locations_[i] = U32(loca, 4u * i);
    } else {
      if (2u * i + 2 > loca.size()) throw BillprintError("The font file " + file + " is damaged (loca)");
      // The short format stores half of each offset: 100 stands for byte 200.
      locations_[i] = 2u * U16(loca, 2u * i);
    }
  }
  if (tables_.count("glyf") == 0) throw BillprintError("The font file " + file + " has no TrueType outlines");
  const std::string hmtx = ReadTable("hmtx", 0);
  const std::uint16_t metrics = U16(hhea_, 34);
  advances_.resize(glyphCount_);
  sideBearings_.resize(glyphCount_);
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < glyphCount_; ++i) {
    // The first glyphs, as many as hhea says, have an advance and a side bearing, four bytes
    // together. Those after them store only a bearing and repeat the last advance. With a count of
    // 3, glyph 3's bearing is at byte 12 and glyph 4's at 14.
    if (i < metrics) {
      if (at + 4 > hmtx.size()) break;
      advances_[i] = U16(hmtx, at);
      sideBearings_[i] = static_cast<std::int16_t>(U16(hmtx, at + 2));
      at += 4;
    } else {
      advances_[i] = i > 0 ? advances_[i - 1] : 0;
      if (at + 2 > hmtx.size()) break;
      sideBearings_[i] = static_cast<std::int16_t>(U16(hmtx, at));
      at += 2;
    }
  }
}

TrueTypeGlyphs::~TrueTypeGlyphs() {
  if (fd_ >= 0) ::close(fd_);
}

// Returns exactly length bytes or throws. pread may deliver less than asked, so it is repeated for
// the rest; reaching the end of the file early is an error, while an interrupted call is tried
// again.
std::string TrueTypeGlyphs::ReadAt(std::uint32_t offset, std::uint32_t length) const {
  std::string data(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd_, data.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw BillprintError("Cannot read the font file " + file_);
    done += static_cast<std::size_t>(n);
  }
  return data;
}

std::string TrueTypeGlyphs::ReadTable(const char* tag, std::size_t minimum) const {
  const auto found = tables_.find(tag);
  if (found == tables_.end() || found->second.length < minimum) {
    throw BillprintError("The font file " + file_ + " has no usable " + tag + " table");
  }
  return ReadAt(found->second.offset, found->second.length);
}

// The reference stays valid while further glyphs are loaded, as an unordered_map doesn't move its
// elements when it grows. A glyph past the last or without an outline gives an empty string, which
// is cached too.
const std::string& TrueTypeGlyphs::Glyph(std::uint32_t glyph) {
  const auto found = outlines_.find(glyph);
  if (found != outlines_.end()) return found->second;
  std::string outline;
  if (glyph < glyphCount_ && locations_[glyph + 1] > locations_[glyph]) {
    outline = ReadAt(tables_.at("glyf").offset + locations_[glyph],
                     locations_[glyph + 1] - locations_[glyph]);
  }
  return outlines_.emplace(glyph, std::move(outline)).first->second;
}

FontSubset TrueTypeGlyphs::Subset(const std::vector<std::uint32_t>& glyphs) {
  // The subset's glyphs: the missing glyph, those asked for, their parts.
  std::vector<std::uint32_t> order{0};
  std::unordered_map<std::uint32_t, std::uint32_t> newOf{{0, 0}};
  const auto add = [&](std::uint32_t glyph) {
    // A number past the face's last glyph is drawn as the missing glyph. Repeats share one number:
    // asking for 7, 9, 7 gives the order 0, 7, 9 and newGlyphOf 1, 2, 1.
    if (glyph >= glyphCount_) glyph = 0;
    const auto [it, added] = newOf.try_emplace(glyph, static_cast<std::uint32_t>(order.size()));
    if (added) order.push_back(glyph);
    return it->second;
  };
  FontSubset result;
  result.newGlyphOf.reserve(glyphs.size());
  for (const std::uint32_t glyph : glyphs) result.newGlyphOf.push_back(add(glyph));
  // order grows while it is walked, so parts of parts are found too, and a glyph already in it
  // isn't added again, which ends the walk even if composites refer to each other. If 5 is made of
  // 8 and 9, and 8 of 3, the order becomes 0, 5, 8, 9, 3. Indexing, not iterators, is needed
  // because add may reallocate order.
  for (std::size_t i = 0; i < order.size(); ++i) {
    ForEachComponent(Glyph(order[i]), [&](std::size_t at) {
      const std::uint16_t part = U16(Glyph(order[i]), at);
      if (part >= glyphCount_) {
        throw BillprintError("The font file " + file_ + " is damaged: glyph " +
                             std::to_string(order[i]) + " is made of glyph " +
                             std::to_string(part) + ", past its last glyph " +
                             std::to_string(glyphCount_ - 1));
      }
      add(part);
    });
  }

  std::string glyf;
  std::string loca;
  std::string hmtx;
  for (const std::uint32_t glyph : order) {
    // The offset is noted before the outline is appended, so an empty glyph has the same offset as
    // the next one.
    AppendU32(loca, static_cast<std::uint32_t>(glyf.size()));
    // A copy, because the part numbers are rewritten for this subset and the cached outline must
    // keep the face's. The walk above has put every part into newOf, so at() finds it.
    std::string outline = Glyph(glyph);
    ForEachComponent(outline, [&](std::size_t at) { PutU16(outline, at, newOf.at(U16(outline, at))); });
    glyf += outline;
    glyf.resize((glyf.size() + 3) & ~std::size_t{3}, '\0');
    AppendU16(hmtx, glyph < glyphCount_ ? advances_[glyph] : 0);
    AppendU16(hmtx, static_cast<std::uint16_t>(glyph < glyphCount_ ? sideBearings_[glyph] : 0));
  }
  AppendU32(loca, static_cast<std::uint32_t>(glyf.size()));

  std::string head = head_;
  PutU32(head, 8, 0);   // checkSumAdjustment, set below
  // Must agree with loca, which is written above with 32-bit offsets.
  PutU16(head, 50, 1);  // long glyph offsets
  std::string hhea = hhea_;
  // Each glyph in the new hmtx has its own advance, so the count of full entries is the count of
  // glyphs.
  PutU16(hhea, 34, static_cast<std::uint32_t>(order.size()));
  std::string maxp = maxp_;
  PutU16(maxp, 4, static_cast<std::uint32_t>(order.size()));

  struct Out {
    // Only pointers are held and sorted; the strings belong to this call or to the object and must
    // not change from here on.
    const char* tag;
    const std::string* data;
  };
  const std::string cmap = EmptyCmap();
  std::vector<Out> tables = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                             {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                             {"maxp", &maxp}, {"post", &post_}};
  if (!os2_.empty()) tables.insert(tables.begin(), {"OS/2", &os2_});
  for (const auto& [tag, data] : hinting_) tables.push_back({tag.c_str(), &data});
  // The directory is sorted by tag.
  std::sort(tables.begin(), tables.end(),
            [](const Out& a, const Out& b) { return std::memcmp(a.tag, b.tag, 4) < 0; });
  const auto count = static_cast<std::uint16_t>(tables.size());
  std::uint16_t power = 1;
  std::uint16_t log2 = 0;
  // Finds the largest power of two not above the count, for the directory's search fields. Twelve
  // tables give 8 and 3, so the fields are 128, 3 and 192 - 128 = 64.
  while (power * 2 <= count) {
    power = static_cast<std::uint16_t>(power * 2);
    ++log2;
  }
  std::string& font = result.program;
  AppendU32(font, 0x00010000);
  AppendU16(font, count);
  AppendU16(font, power * 16u);
  AppendU16(font, log2);
  AppendU16(font, count * 16u - power * 16u);
  // The first table follows the 12-byte header and 16 bytes per record: 204 for twelve tables, a
  // multiple of four for any count.
  std::uint32_t offset = 12 + 16u * count;
  std::size_t headAt = 0;
  // The whole font's checksum is the directory's plus every table's: each
  // table starts on a 4-byte boundary and is padded with zeros.
  std::uint32_t fontSum = 0;
  for (const Out& table : tables) {
    const std::uint32_t tableSum = CheckSum(*table.data);
    fontSum += tableSum;
    font.append(table.tag, 4);
    AppendU32(font, tableSum);
    AppendU32(font, offset);
    // The directory holds the unpadded length; only the offsets allow for the padding added when
    // the tables are appended.
    AppendU32(font, static_cast<std::uint32_t>(table.data->size()));
    if (std::strcmp(table.tag, "head") == 0) headAt = offset;
    offset += (static_cast<std::uint32_t>(table.data->size()) + 3) & ~3u;
  }
  // font holds just the directory at this point, so this must come before the tables are appended,
  // or they would be counted twice.
  fontSum += CheckSum(font);
  for (const Out& table : tables) {
    font += *table.data;
    font.resize((font.size() + 3) & ~std::size_t{3}, '\0');
  }
  // The field was zero while head was summed, so filling in the difference brings the sum of the
  // whole font to 0xB1B0AFBA. The sum in head's directory record remains the one taken with zero
  // there.
  PutU32(font, headAt + 8, 0xB1B0AFBAu - fontSum);
  return result;
}

}  // namespace billprint
