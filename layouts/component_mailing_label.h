// SPDX-License-Identifier: Apache-2.0
#pragma once
// A report label as the mailing block sees it: the mailing rules set its
// caption and move it down under the last used address line.
#include <string_view>

#include "engine/report.h"
#include "statement/mailing_block.h"

namespace billprint {

class ComponentMailingLabel final : public MailingLabel {
 public:
  explicit ComponentMailingLabel(Component& label) : label_(label) {}

  void SetCaption(std::string_view caption) override { label_.SetCaption(caption); }
  int Top() const override { return label_.Top(); }
  void SetTop(int topPx) override { label_.SetTop(topPx); }
  int Height() const override { return label_.Height(); }

 private:
  Component& label_;
};

}  // namespace billprint
