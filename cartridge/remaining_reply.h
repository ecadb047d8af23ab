// The printer's reply to the cartridge-remaining request: "@BDC PS" CR LF "IR:" and two counts
// of four hexadecimal digits each, then ";". Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

// Reads the two counts of a cartridge-remaining reply (offsets from the reply's start: "IR:" at
// 9, the counts at 12 and 16, ";" at 20). Answers
//    1 complete: both counts read and ";" follows;
//    0 not available: no "IR:" part, or a count reads "NAVL" or "BUSY";
//   -1 malformed: no "@BDC PS" CR LF header, shorter than 12 bytes with it, shorter than 20
//      bytes with "IR:", a count with a character other than 0-9, a-f, A-F, or no ";" at 20.
// Both counts are -1 unless both were read; they are read (and kept) even when the ";" is
// missing. A null reply is malformed; null count pointers are allowed.
int ParseRemainingReply(const uint8_t* reply, size_t length, int* first, int* second);

}  // namespace zel
