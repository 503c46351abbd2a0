// SPDX-License-Identifier: Apache-2.0
#pragma once
// A run-time component of a report: its design, and the caption, position
// and binding that the layout's handlers set.
#include <string>
#include <string_view>

#include "engine/data_set.h"
#include "engine/design.h"

namespace billprint {

// A run-time component: a label, data cell, shape or page number of a band.
class Component {
 public:
  explicit Component(const ComponentDesign& design);

  const ComponentDesign& Design() const { return design_; }
  std::string_view Name() const { return design_.name; }

  // Label caption (GBK). Until set, the design caption.
  std::string_view Caption() const { return caption_; }
  void SetCaption(std::string_view caption);
  int Left() const { return left_; }
  int Top() const { return top_; }  // layout pixels
  void SetTop(int topPx) { top_ = topPx; }
  int Height() const { return height_; }
  int Width() const { return width_; }

  // Data cells: the data set and the field they show. The field is looked up
  // in the data set given before it; without one it shows nothing.
  void SetDataSet(const billprint::DataSet* dataSet) { dataSet_ = dataSet; }
  void SetDataField(std::string_view fieldName);
  const billprint::DataSet* DataSet() const { return dataSet_; }
  int DataColumn() const { return dataColumn_; }

 private:
  const ComponentDesign& design_;
  std::string caption_;
  int left_, top_, width_, height_;
  const billprint::DataSet* dataSet_ = nullptr;
  int dataColumn_ = 0;
};

}  // namespace billprint
