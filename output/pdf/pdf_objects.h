// SPDX-License-Identifier: Apache-2.0
#pragma once
// The object layer of a PDF file written front to back: numbered objects in
// any order, each written once, then the cross-reference table and the
// trailer. Bytes go to the sink in blocks as they are ready, so a long
// document is never held whole.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

class PdfObjects {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  // keepSecret: the document is encrypted later, and what is held of it in
  // the clear (the bytes not yet given to the sink, the last stream
  // compressed) is overwritten before its memory is let go, also when a
  // buffer moves as it grows.
  explicit PdfObjects(Sink sink, bool keepSecret = false);
  ~PdfObjects();
  PdfObjects(const PdfObjects&) = delete;
  PdfObjects& operator=(const PdfObjects&) = delete;

  // A new object number, to be written later (its references come first).
  int Reserve();
  // Writes object number with the given body (a dictionary, an array...).
  void Write(int number, std::string_view body);
  // Writes object number as a stream of data, deflated; dictionary holds the
  // stream's further entries ("/Length1 123"), without the brackets.
  void WriteStream(int number, std::string_view data, std::string_view dictionary = {});
  // The same without compression (the XMP metadata of an archival document).
  void WritePlainStream(int number, std::string_view data, std::string_view dictionary = {});
  // Ends the file: cross-reference table and trailer naming root, info and
  // the document ID (hexadecimal), then everything still held goes to the
  // sink. Every reserved object must have been written.
  void Finish(int root, int info, std::string_view idHex);

 private:
  void Begin(int number);
  void End();
  void Flush();
  // Room for more bytes in buffer_ (a secret document's buffer moves itself).
  void Room(std::size_t more);

  Sink sink_;
  bool keepSecret_;
  std::string buffer_;
  std::string deflated_;
  std::uint64_t flushed_ = 0;              // bytes already given to the sink
  std::vector<std::uint64_t> offsets_{0};  // object 0 is the free list's head
};

}  // namespace billprint
