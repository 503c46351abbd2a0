// SPDX-License-Identifier: Apache-2.0
#pragma once
// A record table as the engine's data set: list bands walk its rows, data
// cells read its columns c_col1..c_col40 by name.
#include <string_view>

#include "engine/data_set.h"
#include "statement/record_table.h"

namespace billprint {

class RecordTableDataSet final : public DataSet {
 public:
  explicit RecordTableDataSet(RecordTable& table) : table_(table) {}

  void First() override { table_.First(); }
  void Next() override { table_.Next(); }
  bool Eof() const override { return table_.Eof(); }
  int FieldNumber(std::string_view fieldName) const override {
    return RecordTable::ColumnNumber(fieldName);
  }
  std::string_view FieldValue(int field) const override {
    return field >= 1 && field <= RecordTable::kColumnCount ? table_.FieldValue(field)
                                                            : std::string_view();
  }

  const RecordTable& Table() const { return table_; }

 private:
  RecordTable& table_;
};

}  // namespace billprint
