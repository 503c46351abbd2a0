// SPDX-License-Identifier: Apache-2.0
#pragma once
// A run-time band of a report: its components, the data set a list band
// walks, and the event raised before it prints.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/data_set.h"
#include "engine/design.h"

namespace billprint {

class Band {
 public:
  explicit Band(const BandDesign& design);

  const BandDesign& Design() const { return design_; }
  std::string_view Name() const { return design_.name; }
  BandType Type() const { return design_.type; }
  int Height() const { return height_; }  // design pixels

  std::vector<std::unique_ptr<Component>>& Components() { return components_; }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // List bands: the data set whose records the band prints (bound at run time).
  void SetDataSet(billprint::DataSet* dataSet) { dataSet_ = dataSet; }
  billprint::DataSet* DataSet() const { return dataSet_; }

  // Raised each time the band is due to print; clearing printBand skips it.
  std::function<void(Band& band, bool& printBand)> BeforePrint;

 private:
  const BandDesign& design_;
  int height_;
  std::vector<std::unique_ptr<Component>> components_;
  billprint::DataSet* dataSet_ = nullptr;
};

}  // namespace billprint
