// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/subset_pieces.h"

#include <algorithm>
#include <deque>

#include "output/pdf/deflate.h"

namespace billprint {
namespace {

// What is the document's own (the directory, the small tables) is a few
// kilobytes.
constexpr int kOwnLevel = 6;
// The runs' bytes a later stretch may match, every so many positions: all
// would cost as much as the stretches' own.
constexpr std::size_t kRunStep = 4;

}  // namespace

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
    glyfSum += TrueTypeGlyphs::TableSum(outline);
    if (layout.empty() || layout.back().run != nullptr) layout.push_back({nullptr, from, from});
    layout.back().to = stream_.size();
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
      parts.push_back(
          &stretches.emplace_back(code_->CodeInStream(stream_, part.from, part.to, matches_)));
    }
  }
  const SubsetFrame frame = glyphs_.Frame(chosen, glyfSum);
  const DeflatePiece front = CompressPiece(frame.front, kOwnLevel);
  const DeflatePiece back = CompressPiece(frame.back, kOwnLevel);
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
