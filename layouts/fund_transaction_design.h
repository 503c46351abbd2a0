// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fund transaction statement's design and bindings.
#include "engine/design.h"
#include "layouts/layout_bindings.h"

namespace billprint {

const ReportDesign& FundTransactionDesign();
const LayoutBindings& FundTransactionBindings();

}  // namespace billprint
