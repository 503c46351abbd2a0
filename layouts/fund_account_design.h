// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fund account statement's design and bindings.
#include "engine/design.h"
#include "layouts/layout_bindings.h"

namespace billprint {

const ReportDesign& FundAccountDesign();
const LayoutBindings& FundAccountBindings();

}  // namespace billprint
