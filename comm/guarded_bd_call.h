// Every call into the bidirectional library goes through here: a fault inside the library is
// traced as "Exception Error : " with the operation's name and answers -99.
#pragma once

#include "comm/bdapi.h"
#include "foundation/guarded_call.h"

namespace zel {

template <class Call>
int GuardedBdCall(const TraceScope& scope, const wchar_t* operation, Call&& call) {
    return GuardedCall(scope, operation, static_cast<int>(kBdFault), call);
}

}  // namespace zel
