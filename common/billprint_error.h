// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one error type of billprint: every failure that ends a job (a job file
// that cannot be opened, a record with too many fields, a printer that cannot
// be reached) is thrown as a BillprintError whose message is what the user
// sees in the launcher's error box (GBK or ASCII bytes).
#include <stdexcept>
#include <string>

namespace billprint {

class BillprintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace billprint
