#include "launcher/header_fields_shown.h"

namespace billprint {

std::vector<int> HeaderFieldsShown(LayoutKind kind) {
  // clang-format off
  switch (kind) {
    case LayoutKind::FundTransaction:
    case LayoutKind::FundAccount:
      return {4, 5, 6, 7, 10, 30, 31};
    case LayoutKind::PreprintedForm:
      return {4, 5, 6, 7, 10, 11, 13, 14, 15, 16, 17, 19, 27, 38};
    case LayoutKind::None:
      break;
  }
  // clang-format on
  return {};
}

bool ShowsLastFieldValue(LayoutKind kind) { return kind == LayoutKind::PreprintedForm; }

int FieldSharingLastFieldLabels(LayoutKind kind) {
  return kind == LayoutKind::PreprintedForm ? 38 : 0;
}

}  // namespace billprint
