// SPDX-License-Identifier: Apache-2.0
#pragma once
// A password held only as long as it is needed: its bytes are overwritten
// when it is cleared or destroyed, so a freed block of memory no longer
// holds it. Never printed: it has no conversion to text but View.
#include <string.h>

#include <string>
#include <string_view>
#include <utility>

namespace billprint {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string_view text) { text_.assign(text.data(), text.size()); }
  ~SecretText() { Clear(); }
  SecretText(const SecretText& other) : text_(other.text_) {}
  SecretText& operator=(const SecretText& other) {
    if (this != &other) {
      Clear();
      text_ = other.text_;
    }
    return *this;
  }
  // A moved-from string may keep its buffer; the text is copied and the
  // source cleared, so no second copy outlives its owner.
  SecretText(SecretText&& other) noexcept : text_(other.text_) { other.Clear(); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      Clear();
      text_ = other.text_;
      other.Clear();
    }
    return *this;
  }

  bool Empty() const { return text_.empty(); }
  std::string_view View() const { return text_; }
  const char* CString() const { return text_.c_str(); }
  void Clear() {
    if (text_.capacity() > 0) explicit_bzero(text_.data(), text_.capacity());
    text_.clear();
  }

 private:
  std::string text_;
};

// Overwrites a buffer that held a secret (or a document in the clear) and
// empties it.
inline void WipeString(std::string& text) {
  if (text.capacity() > 0) explicit_bzero(text.data(), text.capacity());
  text.clear();
}

// Makes room for more bytes after text's end without leaving a copy behind:
// when the text must move, it moves to a larger buffer of its own choosing
// and the one it leaves is overwritten before it is freed (a string growing
// by itself frees its old buffer as it is).
inline void ReserveWiping(std::string& text, std::size_t more) {
  if (text.size() + more <= text.capacity()) return;
  std::string larger;
  const std::size_t wanted = text.size() + more;
  larger.reserve(wanted > 2 * text.capacity() ? wanted : 2 * text.capacity());
  larger.assign(text);
  WipeString(text);
  text.swap(larger);
}

}  // namespace billprint
