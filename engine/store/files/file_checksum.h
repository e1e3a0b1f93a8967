// The 32-bit checksum by which the delivery task decides whether a file
// changed: CRC-32 with polynomial 04C11DB7, most significant bit first,
// initial value 0, no final inversion and no length appended. It is the
// register of the POSIX cksum before cksum appends the length and inverts;
// over "123456789" it is 89A1897F, over "abc" 2C17398C.
#pragma once

#include <cstdint>

// Fills table with the 256 entries of the byte-wise update.
void BuildCrcTable(uint32_t table[256]);

// crc continued over length bytes; a length of 0 or less returns crc. Any
// thread may call it.
uint32_t UpdateCrc(uint32_t crc, const unsigned char* bytes, int32_t length);

// The checksum of the whole file at path; 0 for a file that is missing,
// cannot be opened or read, is larger than 4 GiB less one byte, or is empty.
// Any thread may call it.
uint32_t FileChecksum(const char* path);
