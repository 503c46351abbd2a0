#pragma once
// The one byte rule of GBK (code page 936) that every part of billprint
// relies on: a lead byte is 0x81..0xFE and is always followed by its trail
// byte (whatever that byte is); every other byte is a character of its own.
namespace billprint {

inline bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace billprint
