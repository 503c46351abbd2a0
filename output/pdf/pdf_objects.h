// SPDX-License-Identifier: Apache-2.0
#pragma once
// The object layer of a PDF file written front to back: numbered objects in
// any order, each written once, then the cross-reference table and the
// trailer. Bytes go to the sink in blocks as they are ready, so a long
// document is never held whole. An encrypted document's strings and streams
// are encrypted as they are written. Many small objects (a tagged document's
// structure) may be packed into compressed object streams; a file that has
// any ends with a cross-reference stream instead of the table.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace billprint {

class PdfEncryption;
class Sha256;

// The signature a document ends with: its dictionary written last, its
// /ByteRange and /Contents filled once the whole file around them is
// known. The signature covers every byte but the /Contents string.
struct PdfSignatureSlot {
  int number = 0;                 // the signature dictionary's object
  std::string entries;            // its entries before /ByteRange (strings encrypted as any)
  std::size_t contentsBytes = 0;  // room for the signature (DER bytes)
  // The signature (DER) of a SHA-256 digest of the covered bytes.
  std::function<std::string(std::string_view digest)> sign;
};

class PdfObjects {
 public:
  using Sink = std::function<void(std::string_view bytes)>;
  // encryption (the caller's, kept for the writer's life; null: none):
  // strings and streams are encrypted as they are written, the encryption
  // dictionary is written at the end, and the streams compressed in the
  // clear are overwritten before their memory is let go, also when the
  // buffer moves as it grows.
  explicit PdfObjects(Sink sink, PdfEncryption* encryption = nullptr);
  ~PdfObjects();
  PdfObjects(const PdfObjects&) = delete;
  PdfObjects& operator=(const PdfObjects&) = delete;

  // A new object number, to be written later (its references come first).
  int Reserve();
  // Writes object number with the given body (a dictionary, an array...).
  void Write(int number, std::string_view body);
  // The same, packed with the next ones into an object stream, compressed
  // (and encrypted) as a whole. The body holds no string: strings in an
  // object stream are not encrypted each on its own.
  void WritePacked(int number, std::string_view body);
  // Writes object number as a stream of data, deflated; dictionary holds the
  // stream's further entries ("/Length1 123"), without the brackets.
  void WriteStream(int number, std::string_view data, std::string_view dictionary = {});
  // Writes object number as a stream whose data is already a zlib stream.
  void WriteDeflatedStream(int number, std::string_view deflated, std::string_view dictionary = {});
  // The same without compression (the XMP metadata of an archival document).
  void WritePlainStream(int number, std::string_view data, std::string_view dictionary = {});
  // Ends the file: the encryption dictionary of an encrypted document, the
  // cross-reference table and the trailer naming root, info and the
  // document ID (hexadecimal), then everything still held goes to the sink.
  // Every reserved object must have been written.
  void Finish(int root, int info, std::string_view idHex);
  // The same, ending with the signature's dictionary. The document's bytes
  // are digested as they go to the sink: call HashAsWritten before the
  // first object is written.
  void Finish(int root, int info, std::string_view idHex, const PdfSignatureSlot& signature);
  void HashAsWritten();
  // After the signed Finish: the SHA-256 (hexadecimal) of the whole file as
  // written, the signature in it. The bytes before the signature's end are
  // digested once for both.
  const std::string& SignedFileSha256() const { return signedFileSha256_; }

 private:
  void Begin(int number);
  void End();
  void Flush();
  void EndFile(int root, int info, std::string_view idHex);
  void Sign(const PdfSignatureSlot& signature, std::size_t byteRangeAt, std::size_t contentsAt);
  // A stream's dictionary and data (compressed or not), encrypted when the
  // document is.
  void AppendStream(std::string_view data, std::string_view dictionary, bool deflated);
  // Writes the objects packed so far as one object stream.
  void WritePack();
  void AppendCrossReferenceTable();
  void AppendCrossReferenceStream(std::string& trailer);

  Sink sink_;
  PdfEncryption* encryption_;
  std::string buffer_;
  std::unique_ptr<Sha256> digest_;  // of what went to the sink, when signing
  bool holding_ = false;            // the signed end: nothing goes before it is whole
  std::string signedFileSha256_;
  std::string deflated_;
  std::uint64_t flushed_ = 0;              // bytes already given to the sink
  std::vector<std::uint64_t> offsets_{0};  // object 0 is the free list's head
  // Packed objects: their object stream and their place in it (offsets_
  // holds kPacked for them), and the pack being filled.
  std::vector<std::uint32_t> packedIn_;
  std::vector<std::uint32_t> packedAt_;
  std::string packHeader_;
  std::string packBodies_;
  std::vector<int> packNumbers_;
};

}  // namespace billprint
