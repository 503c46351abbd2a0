// SPDX-License-Identifier: Apache-2.0
#include "tests/hostile/job_texts.h"

#include <random>

namespace billprint::hostile {

std::string ControlLines(const std::string& kind) { return kind + "\r\n0\r\n\r\n\r\n"; }

// Values are not escaped: a quote or comma inside one reaches the file as it is.
std::string Record(const std::vector<std::string>& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ',';
    line += '"' + values[i] + '"';
  }
  return line + "\r\n";
}

std::string HeaderRecord() {
  std::vector<std::string> values = {"1", "98", "2024Q4"};
  values.push_back("\xBB\xC6\xC1\xD5");                                  // 黄琳
  values.push_back("\xD5\xE3\xBD\xAD\xCA\xA1\xBA\xBC\xD6\xDD\xCA\xD0");  // 浙江省杭州市
  values.push_back("310131");
  while (values.size() < 40) values.push_back("F" + std::to_string(values.size() + 1));
  // Indexes count from 0, so these are fields 30 and 31; they exist only after the filling loop
  // above.
  values[29] = "20240801";
  values[30] = "20241127";
  return Record(values);
}

// '2' with 3 fields gives "2","v2","v3".
std::string TableRecord(char type, std::size_t fields) {
  std::vector<std::string> values = {std::string(1, type)};
  while (values.size() < fields) values.push_back("v" + std::to_string(values.size() + 1));
  return Record(values);
}

std::string SmallStatement(const std::string& kind) {
  return ControlLines(kind) + HeaderRecord() + TableRecord('2', 20) + TableRecord('2', 20) +
         TableRecord('3', 30) + TableRecord('3', 30) + TableRecord('3', 30);
}

// The C++ standard fixes the output of mt19937 for a seed, so the bytes are also the same with
// other standard libraries.
std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFFu);
  return bytes;
}

}  // namespace billprint::hostile
