// Every call into an outside library goes through here: a fault inside it (a structured
// exception or a C++ exception) is traced as "Exception Error : " with the operation's name and
// counts as that call's failure, given by the caller.
#pragma once

#include "foundation/guard.h"
#include "foundation/trace.h"

namespace zel {

void TraceOutsideFault(const TraceScope& scope, const wchar_t* operation, uint32_t faultCode);

// The call's own result, or onFault when it faulted. Results are whole numbers.
template <class Result, class Call>
Result GuardedCall(const TraceScope& scope, const wchar_t* operation, Result onFault, Call&& call) {
    auto asNumber = [&]() -> long { return static_cast<long>(call()); };
    const GuardOutcome outcome = RunGuarded(asNumber);
    if (outcome.faulted) {
        TraceOutsideFault(scope, operation, outcome.faultCode);
        return onFault;
    }
    return static_cast<Result>(outcome.value);
}

// For calls whose result is not used: true when the call returned, false when it faulted.
template <class Call>
bool GuardedVoidCall(const TraceScope& scope, const wchar_t* operation, Call&& call) {
    return GuardedCall(scope, operation, 0, [&] {
               call();
               return 1;
           }) != 0;
}

}  // namespace zel
