/*
 * Answers which header fields a layout prints and under which labels. The fixed mailing numbers
 * are joined with the bindings that BindingsOf looks up for the kind. A kind without bindings
 * yields an empty list, false or 0, though HeaderFieldLabels still answers for the mailing
 * numbers.
 */
#include "launcher/header_fields_shown.h"

#include <algorithm>

#include "layouts/layout_bindings.h"

namespace billprint {
namespace {

// The mailing block: recipient's name, address and postcode, in every layout.
constexpr int kMailingBlockFields[] = {4, 5, 6};

}  // namespace

std::vector<int> HeaderFieldsShown(LayoutKind kind) {
  const LayoutBindings* bindings = BindingsOf(kind);
  if (bindings == nullptr) return {};
  std::vector<int> fields(std::begin(kMailingBlockFields), std::end(kMailingBlockFields));
  for (const HeaderFieldBinding& field : bindings->headerFields) fields.push_back(field.number);
  // unique drops only neighbouring duplicates, so the sort comes first: bindings 9 and 5 give 4,
  // 5, 6, 9, 5, which ends as 4, 5, 6, 9.
  std::sort(fields.begin(), fields.end());
  fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
  return fields;
}

bool ShowsLastFieldValue(LayoutKind kind) {
  const LayoutBindings* bindings = BindingsOf(kind);
  return bindings != nullptr && !bindings->lastFieldLabels.empty();
}

// Returns the first bound field whose whole label list equals the last field's, or 0 when none
// does.
int FieldSharingLastFieldLabels(LayoutKind kind) {
  const LayoutBindings* bindings = BindingsOf(kind);
  if (bindings == nullptr || bindings->lastFieldLabels.empty()) return 0;
  for (const HeaderFieldBinding& field : bindings->headerFields) {
    if (field.labels == bindings->lastFieldLabels) return field.number;
  }
  return 0;
}

std::vector<std::string_view> HeaderFieldLabels(LayoutKind kind, int number) {
  switch (number) {
    case 4:
      return {"LabSJRName1", "LabSJRName2"};
    case 5:
      return {"LabAddress1", "LabAddress2", "LabAddress3"};
    case 6:
      return {"LabZipCode"};
    default:
      break;
  }
  const LayoutBindings* bindings = BindingsOf(kind);
  if (bindings == nullptr) return {};
  for (const HeaderFieldBinding& field : bindings->headerFields) {
    if (field.number == number) return field.labels;
  }
  return {};
}

}  // namespace billprint
