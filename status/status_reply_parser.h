// Decoding of a printer's status reply into a StatusRecord: the tagged binary form ("@BDC ST2")
// and the older text form ("@BDC ST"). Portable; never allocates; reads only inside the reply's
// length; writes only into the record it is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "status/status_record.h"

namespace zel {

// Where the parser reports what it sees; the monitor library sends this to its trace.
class StatusParseTrace {
  public:
    virtual ~StatusParseTrace() = default;
    virtual void Line(const char* text) = 0;
    virtual void Dump(const uint8_t* bytes, size_t count, const char* label) = 0;
};

// 1 when the reply was converted, 0 otherwise (the record then holds part of it and is
// discarded by the caller). Selects the form by the reply's first bytes.
int ConvertStatusInfo(StatusRecord* record, const uint8_t* reply, size_t length,
                      StatusParseTrace* trace = nullptr);
int ConvertBinaryStatus(StatusRecord* record, const uint8_t* reply, size_t length,
                        StatusParseTrace* trace = nullptr);
int ConvertAsciiStatus(StatusRecord* record, const uint8_t* reply, size_t length,
                       StatusParseTrace* trace = nullptr);

}  // namespace zel
