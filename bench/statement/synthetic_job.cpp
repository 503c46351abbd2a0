// SPDX-License-Identifier: Apache-2.0
#include "bench/statement/synthetic_job.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace billprint::bench {

namespace {

// GBK bytes of a few fund, agency and business names.
constexpr std::array<std::string_view, 4> kFunds = {
    "\xB8\xBB\xB9\xFA\xB3\xC9\xB3\xA4\xBB\xEC\xBA\xCF\x43",                  // 富国成长混合C
    "\xC5\xF4\xBB\xAA\xCB\xAB\xD5\xAE\xD4\xF6\xC7\xBF\xBB\xEC\xBA\xCF\x43",  // 鹏华双债增强混合C
    "\xB8\xBB\xB9\xFA\xC0\xB6\xB3\xEF\xBB\xF5\xB1\xD2",                      // 富国蓝筹货币
    "\xD2\xD7\xB7\xBD\xB4\xEF\xCF\xFB\xB7\xD1\xD0\xD0\xD2\xB5",              // 易方达消费行业
};
// Written as bytes because this source is UTF-8 while the job text is GBK; each character takes
// two bytes.
constexpr std::array<std::string_view, 3> kAgencies = {
    "\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0",  // 招商银行
    "\xCC\xEC\xCC\xEC\xBB\xF9\xBD\xF0",  // 天天基金
    "\xBD\xBB\xCD\xA8\xD2\xF8\xD0\xD0",  // 交通银行
};
constexpr std::array<std::string_view, 3> kBusiness = {
    "\xC9\xEA\xB9\xBA",  // 申购
    "\xCA\xEA\xBB\xD8",  // 赎回
    "\xB7\xD6\xBA\xEC",  // 分红
};
constexpr std::string_view kCurrency = "\xC8\xCB\xC3\xF1\xB1\xD2";  // 人民币
constexpr std::string_view kSuccess = "\xB3\xC9\xB9\xA6";           // 成功
constexpr std::string_view kDividend = "\xCF\xD6\xBD\xF0\xB7\xD6\xBA\xEC";  // 现金分红

// A small deterministic generator (xorshift), so every run loads the same job.
class Random {
 public:
  // The state must not start at zero: shifts and exclusive-ors would keep it there, and every draw
  // would be 0.
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Next() % 10);
    return digits;
  }
  // The whole part runs from 0 to 499999 without padding, so the field's length varies from 4 to 9
  // characters.
  std::string Amount() {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u.%02u", Next() % 500000, Next() % 100);
    return buffer;
  }

 private:
  std::uint32_t state_ = 2463534242u;
};

// An empty line marks the first field, which gets no comma; even an empty value leaves its two
// quotes behind. Quotes inside a value are not escaped, so values must not contain any.
void AddField(std::string& line, std::string_view value) {
  if (!line.empty()) line += ',';
  line += '"';
  line += value;
  line += '"';
}

// The order of the calls is the field order, and the draws share one generator: adding or moving a
// draw changes all the text after it. Dates run from 20241001 to 20241028 and then repeat.
std::string TradeRecord(Random& random, int index) {
  std::string line;
  const std::string date = "2024" + std::to_string(1001 + index % 28);
  const std::string_view fund = kFunds[random.Next() % kFunds.size()];
  const std::string code = random.Digits(6);
  AddField(line, "3");
  AddField(line, date);
  AddField(line, random.Digits(18));
  AddField(line, code);
  AddField(line, "C");
  AddField(line, random.Digits(6));
  AddField(line, date);
  AddField(line, random.Digits(3));
  AddField(line, kBusiness[random.Next() % kBusiness.size()]);
  AddField(line, code);
  AddField(line, fund);
  AddField(line, kCurrency);
  for (int i = 0; i < 3; ++i) AddField(line, random.Amount());
  AddField(line, "1.0404");
  AddField(line, kAgencies[random.Next() % kAgencies.size()]);
  AddField(line, kSuccess);
  AddField(line, random.Digits(3));
  AddField(line, "0.00");
  AddField(line, "0.00");
  AddField(line, kDividend);
  AddField(line, random.Amount());
  AddField(line, random.Amount());
  // The calls above make 24 fields; these 16 bring the record to 40.
  for (int field = 25; field <= 40; ++field) AddField(line, random.Next() % 2 ? "Y" : "156");
  return line;
}

}  // namespace

SyntheticJob::SyntheticJob(int trades) {
  Random random;
  // Offsets are stored instead of views because text_ may move as it grows. The length is taken
  // without the line end, which TextBytes() does count.
  auto addLine = [this](std::string_view line) {
    starts_.push_back(text_.size());
    lengths_.push_back(line.size());
    text_ += line;
    text_ += "\r\n";
  };
  addLine("1");
  addLine("0");
  addLine("bench");
  addLine("");
  std::string header;
  for (int field = 1; field <= 33; ++field) AddField(header, field == 1 ? "1" : random.Digits(8));
  addLine(header);
  for (int i = 0; i < trades; ++i) addLine(TradeRecord(random, i));
}

std::string_view SyntheticJob::Line(int index) const {
  if (index < 0 || index >= LineCount()) return {};
  const auto i = static_cast<std::size_t>(index);
  return std::string_view(text_).substr(starts_[i], lengths_[i]);
}

}  // namespace billprint::bench
