// SPDX-License-Identifier: Apache-2.0
#pragma once
// The mailing block: recipient's name (header field 4), address (field 5) and
// postcode (field 6), shared by every layout.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "statement/wrapping_surface.h"

namespace billprint {

// What the mailing rules need of a report label. Top and Height are layout
// pixels (96 per inch); Height is read after the caption has been set.
class MailingLabel {
 public:
  virtual ~MailingLabel() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual int Top() const = 0;
  virtual void SetTop(int topPx) = 0;
  virtual int Height() const = 0;
};

// The mailing block's labels as every layout names them, in the order of
// MailingBlockLabels: the postcode, three address lines, two name lines.
inline constexpr std::array<std::string_view, 6> kMailingLabelNames = {
    "LabZipCode", "LabAddress1", "LabAddress2", "LabAddress3", "LabSJRName1", "LabSJRName2"};
// The labels that header field number fills: 6 the postcode, 5 the address,
// 4 the name; none for any other field.
std::vector<std::string_view> MailingLabelsOfField(int number);

struct MailingBlockLabels {
  MailingLabel* LabZipCode = nullptr;
  MailingLabel* LabAddress1 = nullptr;
  MailingLabel* LabAddress2 = nullptr;
  MailingLabel* LabAddress3 = nullptr;
  MailingLabel* LabSJRName1 = nullptr;
  MailingLabel* LabSJRName2 = nullptr;
};

void FillRecipientName(std::string_view value, WrappingSurface& surface,
                       const MailingBlockLabels& labels);
void FillRecipientAddress(std::string_view value, WrappingSurface& surface,
                          const MailingBlockLabels& labels);
void FillPostcode(std::string_view value, const MailingBlockLabels& labels);

}  // namespace billprint
