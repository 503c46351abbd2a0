// SPDX-License-Identifier: Apache-2.0
#pragma once
// Builders of job-file texts (GBK bytes, CR LF line ends) for hostile cases.
#include <cstddef>
#include <string>
#include <vector>

namespace billprint::hostile {

// The control lines: layout kind, output mode 0 (print), two reserved lines.
std::string ControlLines(const std::string& kind = "1");
// A record line "v1","v2",... from its values (v1 being the record type).
std::string Record(const std::vector<std::string>& values);
// A header record of 40 fields with a short name and address.
std::string HeaderRecord();
// A holding or transaction record of `fields` fields: the type, then short values.
std::string TableRecord(char type, std::size_t fields);
// A statement with a header record, two holdings and three transactions.
std::string SmallStatement(const std::string& kind = "1");
// size pseudo-random bytes, the same for the same seed.
std::string Garbage(std::size_t size, unsigned seed);

}  // namespace billprint::hostile
