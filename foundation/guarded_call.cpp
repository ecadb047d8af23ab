/*
 * Traces a faulted outside call as two lines: the operation, then its fault code in hexadecimal.
 */
#include "foundation/guarded_call.h"

namespace zel {

void TraceOutsideFault(const TraceScope& scope, const wchar_t* operation, uint32_t faultCode) {
    TraceWrite(scope, L"Exception Error : %ls\n", operation);
    TraceWrite(scope, L"exception code = %#x\n", static_cast<unsigned>(faultCode));
}

}  // namespace zel
