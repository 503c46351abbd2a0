// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// Tables a PDF reader never uses from an embedded CID TrueType font: layout
// and vertical metrics, colour, hinting tables of other kinds.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('v', 'h', 'e', 'a'),
    HB_TAG('v', 'm', 't', 'x'), HB_TAG('V', 'O', 'R', 'G'), HB_TAG('D', 'S', 'I', 'G'),
    HB_TAG('g', 'a', 's', 'p'), HB_TAG('h', 'd', 'm', 'x'), HB_TAG('L', 'T', 'S', 'H'),
    HB_TAG('V', 'D', 'M', 'X'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('E', 'B', 'D', 'T'),
    HB_TAG('E', 'B', 'L', 'C'), HB_TAG('E', 'B', 'S', 'C'), HB_TAG('b', 'd', 'a', 't'),
    HB_TAG('b', 'l', 'o', 'c'), HB_TAG('m', 'o', 'r', 'x'),
};

// Holds the HarfBuzz objects of one subsetting run, so that a throw at any step or a normal return
// releases whatever exists by then. Members still null are skipped, and the rest go in the reverse
// of the order they were made.
struct Owned {
  hb_subset_input_t* input = nullptr;
  hb_subset_plan_t* plan = nullptr;
  hb_face_t* subset = nullptr;
  hb_blob_t* blob = nullptr;
  ~Owned() {
    if (blob != nullptr) hb_blob_destroy(blob);
    if (subset != nullptr) hb_face_destroy(subset);
    if (plan != nullptr) hb_subset_plan_destroy(plan);
    if (input != nullptr) hb_subset_input_destroy(input);
  }
};

}  // namespace

// Describes the wanted glyphs in an input, turns that into a plan, reads the new glyph numbers
// from the plan, then executes it and copies out the resulting font file. Each HarfBuzz object
// goes into owned as soon as it is created, before its null check.
FontSubset SubsetFont(hb_face_t* face, const std::vector<std::uint32_t>& glyphs) {
  Owned owned;
  owned.input = hb_subset_input_create_or_fail();
  if (owned.input == nullptr) throw BillprintError("Out of memory");
  hb_set_t* glyphSet = hb_subset_input_glyph_set(owned.input);
  // A set, so a glyph asked for twice is cut once, though newGlyphOf still gets an entry for each
  // request.
  for (const std::uint32_t glyph : glyphs) hb_set_add(glyphSet, glyph);
  hb_set_t* dropped = hb_subset_input_set(owned.input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag : kDroppedTables) hb_set_add(dropped, tag);
  // No layout closure: the glyphs are drawn one by one, never substituted.
  hb_set_clear(hb_subset_input_set(owned.input, HB_SUBSET_SETS_LAYOUT_FEATURE_TAG));
  hb_subset_input_set_flags(owned.input, HB_SUBSET_FLAGS_NO_HINTING);
  owned.plan = hb_subset_plan_create_or_fail(face, owned.input);
  if (owned.plan == nullptr) throw BillprintError("the report font could not be subset");
  // The map belongs to the plan: it is not released here and is valid only while owned.plan lives.
  const hb_map_t* oldToNew = hb_subset_plan_old_to_new_glyph_mapping(owned.plan);
  FontSubset result;
  result.newGlyphOf.reserve(glyphs.size());
  for (const std::uint32_t glyph : glyphs) {
    const hb_codepoint_t mapped = hb_map_get(oldToNew, glyph);
    // Entries follow the order of the request, so a caller can pair them by index. A glyph the
    // plan did not keep maps to 0, the missing glyph.
    result.newGlyphOf.push_back(mapped == HB_MAP_VALUE_INVALID ? 0 : mapped);
  }
  owned.subset = hb_subset_plan_execute_or_fail(owned.plan);
  if (owned.subset == nullptr) throw BillprintError("the report font could not be subset");
  owned.blob = hb_face_reference_blob(owned.subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(owned.blob, &length);
  if (data == nullptr || length == 0) throw BillprintError("the report font could not be subset");
  // Copies the bytes, because data points into owned.blob, which is released on return.
  result.program.assign(data, length);
  return result;
}

}  // namespace billprint
