// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the engine needs of a table that a list band walks and its data cells
// read: a cursor over records and the value of a numbered field of the
// current record. The layouts adapt their record tables to it; the engine
// knows nothing else of them.
#include <string_view>

namespace billprint {

class DataSet {
 public:
  virtual ~DataSet() = default;

  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;

  // The number of the field a data cell names (its DataField); 0 when the
  // data set has no field of that name.
  virtual int FieldNumber(std::string_view fieldName) const = 0;
  // The value of a field of the current record; empty at the end or for 0.
  virtual std::string_view FieldValue(int field) const = 0;
};

}  // namespace billprint
