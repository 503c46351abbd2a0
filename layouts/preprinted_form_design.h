// SPDX-License-Identifier: Apache-2.0
#pragma once
// The pre-printed form statement's design and bindings.
#include "engine/design.h"
#include "layouts/layout_bindings.h"

namespace billprint {

const ReportDesign& PreprintedFormDesign();
const LayoutBindings& PreprintedFormBindings();

}  // namespace billprint
