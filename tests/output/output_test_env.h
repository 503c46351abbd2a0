// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the output test binaries' entry sets up for the tests.
#include "tests/output/private_cups.h"

namespace billprint::testing {

// The private CUPS server of a printing test binary; throws in the others.
PrivateCups& TestCups();

}  // namespace billprint::testing
