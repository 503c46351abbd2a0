// SPDX-License-Identifier: Apache-2.0
#include "statement/mailing_block.h"

#include <array>
#include <string>

namespace billprint {

namespace {

void SetCaption(MailingLabel* label, std::string_view caption) {
  if (label != nullptr) label->SetCaption(caption);
}

// Stands label directly under above, 1 pixel apart.
void PlaceUnder(MailingLabel* label, const MailingLabel& above) {
  if (label != nullptr) label->SetTop(above.Top() + above.Height() + 1);
}

}  // namespace

void FillRecipientName(std::string_view value, WrappingSurface& surface,
                       const MailingBlockLabels& labels) {
  surface.Clear();
  surface.Add(value);
  SetCaption(labels.LabSJRName1, "");
  SetCaption(labels.LabSJRName2, "");
  // A name of three or more display lines shows its first two, as a long
  // address shows its first three.
  const int lineCount = surface.LineCount();
  if (lineCount >= 1) SetCaption(labels.LabSJRName1, surface.Line(0));
  if (lineCount >= 2) SetCaption(labels.LabSJRName2, surface.Line(1));
}

void FillRecipientAddress(std::string_view value, WrappingSurface& surface,
                          const MailingBlockLabels& labels) {
  std::string address;
  address.reserve(value.size());
  for (const char byte : value) {
    if (byte != ' ') address += byte;
  }
  surface.Clear();
  surface.Add(address);

  const std::array<MailingLabel*, 3> addressLabels = {labels.LabAddress1, labels.LabAddress2,
                                                      labels.LabAddress3};
  for (MailingLabel* label : addressLabels) SetCaption(label, "");
  // At least one display line (an empty text is one empty line); a fourth and
  // any further line is not printed.
  int used = surface.LineCount();
  if (used < 1) used = 1;
  if (used > 3) used = 3;
  for (int i = 0; i < used; ++i)
    SetCaption(addressLabels[static_cast<std::size_t>(i)], surface.Line(i));

  const MailingLabel* last = addressLabels[static_cast<std::size_t>(used - 1)];
  if (last == nullptr || labels.LabSJRName1 == nullptr) return;
  PlaceUnder(labels.LabSJRName1, *last);
  PlaceUnder(labels.LabSJRName2, *labels.LabSJRName1);
}

void FillPostcode(std::string_view value, const MailingBlockLabels& labels) {
  SetCaption(labels.LabZipCode, value);
}

std::vector<std::string_view> MailingLabelsOfField(int number) {
  switch (number) {
    case 4:
      return {kMailingLabelNames[4], kMailingLabelNames[5]};
    case 5:
      return {kMailingLabelNames[1], kMailingLabelNames[2], kMailingLabelNames[3]};
    case 6:
      return {kMailingLabelNames[0]};
    default:
      return {};
  }
}

}  // namespace billprint
