// Every call into the bidirectional library goes through here: a fault inside the library is
// traced as "Exception Error : " with the operation's name and answers -99.
#pragma once

#include "comm/bdapi.h"
#include "foundation/guard.h"
#include "foundation/trace.h"

namespace zel {

void TraceBdFault(const TraceScope& scope, const wchar_t* operation, uint32_t faultCode);

template <class Call>
int GuardedBdCall(const TraceScope& scope, const wchar_t* operation, Call&& call) {
    const GuardOutcome outcome = RunGuarded(call);
    if (outcome.faulted) {
        TraceBdFault(scope, operation, outcome.faultCode);
        return kBdFault;
    }
    return static_cast<int>(outcome.value);
}

}  // namespace zel
