// SPDX-License-Identifier: Apache-2.0
#pragma once
// The header fields each layout prints, by field number, and whether it
// prints the record's final field (the last-field value).
#include <string_view>
#include <vector>

#include "layouts/layout_registry.h"

namespace billprint {

// Ascending field numbers (the mailing block's 4, 5 and 6 and the layout's
// own), from the layout's bindings.
std::vector<int> HeaderFieldsShown(const LayoutEntry& layout);
bool ShowsLastFieldValue(const LayoutEntry& layout);
// The field whose labels also show the last-field value (so a record whose
// final field is that field still shows it); 0 when there is none.
int FieldSharingLastFieldLabels(const LayoutEntry& layout);
// The labels that show field number in the layout.
std::vector<std::string_view> HeaderFieldLabels(const LayoutEntry& layout, int number);

}  // namespace billprint
