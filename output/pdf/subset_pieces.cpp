// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/subset_pieces.h"

#include <zlib.h>

#include <algorithm>
#include <deque>
#include <string_view>

#include "output/pdf/deflate.h"

namespace billprint {
namespace {

// The runs' bytes a later stretch may match, every so many positions: all
// would cost as much as the stretches' own.
constexpr std::size_t kRunStep = 4;

std::uint32_t Adler(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      adler32_z(1, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

const SharedCode& FixedCode() {
  static const SharedCode fixed = SharedCode::Fixed();
  return fixed;
}

}  // namespace

SubsetPieces::OutlineSums SubsetPieces::Sums(std::uint32_t glyph, const std::string& outline) {
  // A composite's outline names its parts by their numbers in the subset.
  if (glyphs_.IsComposite(glyph)) return {TrueTypeGlyphs::TableSum(outline), Adler(outline)};
  const auto found = sums_.find(glyph);
  if (found != sums_.end()) return found->second;
  const OutlineSums sums{TrueTypeGlyphs::TableSum(outline), Adler(outline)};
  keptBytes_ += 32;
  sums_.emplace(glyph, sums);
  return sums;
}

void SubsetPieces::LearnCode(const SubsetGlyphs& chosen) {
  std::string stream;
  for (const std::uint32_t glyph : chosen.order) stream += glyphs_.SubsetOutline(glyph, chosen);
  code_ = SharedCode::LearnStream(stream);
}

const SubsetPieces::Run* SubsetPieces::RunAt(const std::vector<std::uint32_t>& order,
                                             std::size_t at) const {
  const auto [first, last] = runsByFirst_.equal_range(order[at]);
  for (auto it = first; it != last; ++it) {
    const Run& run = runs_[it->second];
    if (run.glyphs.size() <= order.size() - at &&
        std::equal(run.glyphs.begin(), run.glyphs.end(), order.begin() + static_cast<long>(at))) {
      return &run;
    }
  }
  return nullptr;
}

void SubsetPieces::Learn(const SubsetGlyphs& chosen, const std::vector<bool>& covered) {
  const std::vector<std::uint32_t>& order = chosen.order;
  const auto uncovered =
      static_cast<std::size_t>(std::count(covered.begin(), covered.end(), false));
  if (uncovered < 2 * kMinRun) return;  // nearly all in runs already
  if (!previous_.empty()) {
    std::unordered_map<std::uint32_t, std::size_t> before;
    before.reserve(previous_.size());
    for (std::size_t j = 0; j < previous_.size(); ++j) before.emplace(previous_[j], j);
    for (std::size_t i = 0; i < order.size() && runs_.size() < kMaxRuns;) {
      const auto found = before.find(order[i]);
      std::size_t length = 0;
      if (found != before.end()) {
        const std::size_t j = found->second;
        while (i + length < order.size() && j + length < previous_.size() && !covered[i + length] &&
               order[i + length] == previous_[j + length] &&
               !glyphs_.IsComposite(order[i + length])) {
          ++length;
        }
      }
      if (length >= kMinRun) {
        Run run;
        run.glyphs.assign(order.begin() + static_cast<long>(i),
                          order.begin() + static_cast<long>(i + length));
        std::string outlines;
        for (const std::uint32_t glyph : run.glyphs)
          outlines += glyphs_.SubsetOutline(glyph, chosen);
        // A run is long: a block with a code of its own fits its matches
        // better than the face's code, for a table it pays once.
        run.piece.sum = TrueTypeGlyphs::TableSum(outlines);
        run.piece.coded = SharedCode::CodeAsBlock(outlines);
        keptBytes_ += run.piece.coded.bits.size() + outlines.size() + 4 * length + 64;
        run.outlines = std::move(outlines);
        runsByFirst_.emplace(run.glyphs.front(), runs_.size());
        runs_.push_back(std::move(run));
      }
      i += std::max<std::size_t>(length, 1);
    }
  }
  previous_ = order;
}

void SubsetPieces::DropWhenFull() {
  if (keptBytes_ <= kMaxKeptBytes && runs_.size() < kMaxRuns) return;
  runs_.clear();
  sums_.clear();
  runsByFirst_.clear();
  previous_.clear();
  keptBytes_ = 0;
}

CompressedSubset SubsetPieces::Subset(const std::vector<std::uint32_t>& glyphs) {
  CompressedSubset result;
  SubsetGlyphs chosen = glyphs_.Choose(glyphs);
  const std::vector<std::uint32_t>& order = chosen.order;
  if (first_) {
    // Nothing kept yet: the program is deflated whole, and its order
    // remembered for the next document to learn runs from.
    first_ = false;
    const std::string program = glyphs_.Program(chosen);
    Deflate(program, result.deflated);
    result.programSize = program.size();
    result.newGlyphOf = std::move(chosen.newGlyphOf);
    previous_ = order;
    return result;
  }
  DropWhenFull();
  if (!code_) LearnCode(chosen);

  std::vector<bool> covered(order.size(), false);
  for (std::size_t i = 0; i < order.size();) {
    const Run* run = RunAt(order, i);
    if (run == nullptr) {
      ++i;
      continue;
    }
    std::fill_n(covered.begin() + static_cast<long>(i), run->glyphs.size(), true);
    i += run->glyphs.size();
  }
  Learn(chosen, covered);

  // The glyf table's bytes in order: a run's as kept, the glyphs between
  // runs cut here. A stretch of glyphs between runs is coded here, matched
  // against the table's bytes before it; a run is its kept block.
  struct Part {
    const Run* run = nullptr;  // or a stretch of glyphs between runs
    std::size_t from = 0;
    std::size_t to = 0;
    std::uint32_t adler = 1;  // a stretch's Adler-32
  };
  std::vector<Part> layout;
  stream_.clear();
  std::uint32_t glyfSum = 0;
  for (std::size_t i = 0; i < order.size();) {
    const std::size_t from = stream_.size();
    if (const Run* run = RunAt(order, i)) {
      stream_ += run->outlines;
      glyfSum += run->piece.sum;
      layout.push_back({run, from, stream_.size()});
      i += run->glyphs.size();
      continue;
    }
    const std::string outline = glyphs_.SubsetOutline(order[i], chosen);
    stream_ += outline;
    const OutlineSums sums = Sums(order[i], outline);
    glyfSum += sums.sum;
    if (layout.empty() || layout.back().run != nullptr) layout.push_back({nullptr, from, from});
    Part& stretch = layout.back();
    stretch.to = stream_.size();
    stretch.adler = static_cast<std::uint32_t>(
        adler32_combine(stretch.adler, sums.adler, static_cast<z_off_t>(outline.size())));
    ++i;
  }
  matches_.Start(stream_.size());
  std::deque<CodedPiece> stretches;
  std::vector<const CodedPiece*> parts;
  parts.reserve(layout.size());
  for (const Part& part : layout) {
    if (part.run != nullptr) {
      parts.push_back(&part.run->piece.coded);
      matches_.Add(stream_, part.from, part.to, kRunStep);
    } else {
      parts.push_back(&stretches.emplace_back(
          code_->CodeInStream(stream_, part.from, part.to, part.adler, matches_)));
    }
  }
  const SubsetFrame frame = glyphs_.Frame(chosen, glyfSum);
  // The directory and small tables before and after the glyf table are a
  // few hundred bytes and a kilobyte or two: blocks of the fixed code, which
  // carry no table.
  const SharedCode& fixed = FixedCode();
  matches_.Start(frame.front.size());
  const CodedPiece frontCoded =
      fixed.CodeInStream(frame.front, 0, frame.front.size(), Adler(frame.front), matches_);
  const DeflatePiece front = fixed.Block({&frontCoded});
  matches_.Start(frame.back.size());
  const CodedPiece backCoded =
      fixed.CodeInStream(frame.back, 0, frame.back.size(), Adler(frame.back), matches_);
  const DeflatePiece back = fixed.Block({&backCoded});
  const DeflatePiece glyf = code_->Block(parts);
  JoinedDeflate joined(front.deflated.size() + glyf.deflated.size() + back.deflated.size());
  joined.Append(front);
  joined.Append(glyf);
  joined.Append(back);
  result.programSize = front.size + glyf.size + back.size;
  result.deflated = joined.Finish();
  result.newGlyphOf = std::move(chosen.newGlyphOf);
  return result;
}

}  // namespace billprint
