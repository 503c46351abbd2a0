// SPDX-License-Identifier: Apache-2.0
#include "job/header_fields_shown.h"

#include <algorithm>

#include "layouts/layout_bindings.h"
#include "statement/mailing_block.h"

namespace billprint {
namespace {

// The mailing block: recipient's name, address and postcode, in every layout.
constexpr int kMailingBlockFields[] = {4, 5, 6};

}  // namespace

std::vector<int> HeaderFieldsShown(const LayoutEntry& layout) {
  const LayoutBindings* bindings = &layout.bindings();
  if (bindings == nullptr) return {};
  std::vector<int> fields(std::begin(kMailingBlockFields), std::end(kMailingBlockFields));
  for (const HeaderFieldBinding& field : bindings->headerFields) fields.push_back(field.number);
  // std::unique drops only neighbouring duplicates, so the sort must come first. A layout that
  // binds 5 and 9 gives 4, 5, 6, 5, 9 here and 4, 5, 6, 9 at the end.
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  return fields;
}

bool ShowsLastFieldValue(const LayoutEntry& layout) {
  const LayoutBindings* bindings = &layout.bindings();
  return bindings != nullptr && !bindings->lastFieldLabels.empty();
}

int FieldSharingLastFieldLabels(const LayoutEntry& layout) {
  const LayoutBindings* bindings = &layout.bindings();
  if (bindings == nullptr || bindings->lastFieldLabels.empty()) return 0;
  for (const HeaderFieldBinding& field : bindings->headerFields) {
    // The whole label lists must be equal; sharing one label of several is no match. The first
    // such field in binding order is returned.
    if (field.labels == bindings->lastFieldLabels) return field.number;
  }
  return 0;
}

std::vector<std::string_view> HeaderFieldLabels(const LayoutEntry& layout, int number) {
  // The mailing block goes first: when it has labels for the number, a binding of the layout for
  // the same number is not looked at.
  if (std::vector<std::string_view> mailing = MailingLabelsOfField(number); !mailing.empty()) {
    return mailing;
  }
  for (const HeaderFieldBinding& field : layout.bindings().headerFields) {
    if (field.number == number) return field.labels;
  }
  return {};
}

}  // namespace billprint
