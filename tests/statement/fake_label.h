// SPDX-License-Identifier: Apache-2.0
#pragma once
// A mailing label for tests: the caption it was given and a fixed height.
#include <string>
#include <string_view>

#include "statement/mailing_block.h"

namespace billprint::testing {

class FakeLabel : public MailingLabel {
 public:
  FakeLabel(int top, int height) : top_(top), height_(height) {}
  void SetCaption(std::string_view text) override { caption = std::string(text); }
  int Top() const override { return top_; }
  void SetTop(int topPx) override { top_ = topPx; }
  int Height() const override { return height_; }

  std::string caption = "design";

 private:
  int top_;
  int height_;
};

}  // namespace billprint::testing
