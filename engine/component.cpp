// SPDX-License-Identifier: Apache-2.0
#include "engine/component.h"

#include "common/gbk_codec.h"

namespace billprint {

// Copies caption and geometry so they can change at run time; the design itself is only referenced
// and must outlive the component.
Component::Component(const ComponentDesign& design)
    : design_(design),
      caption_(Utf8ToGbk(design.caption)),
      left_(design.left),
      top_(design.top),
      width_(design.width),
      height_(design.height) {}

void Component::SetCaption(std::string_view caption) { caption_.assign(caption); }

void Component::SetDataField(std::string_view fieldName) {
  // Looked up once: a later SetDataSet leaves this number as it is.
  dataColumn_ = dataSet_ != nullptr ? dataSet_->FieldNumber(fieldName) : 0;
}

}  // namespace billprint
