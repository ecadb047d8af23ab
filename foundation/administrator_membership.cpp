/*
 * Answers whether the caller is in the built-in Administrators group by asking the token. A test
 * can fix the answer instead, in an atomic shared by all threads.
 */
#include "foundation/administrator_membership.h"

#include <windows.h>

#include <atomic>

namespace zel {
namespace {

std::atomic<int> g_answerForTests{-1};

bool TokenHasAdministrators() {
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators)) {
        return false;
    }
    BOOL member = FALSE;
    // A null token means the calling thread's impersonation token, else the process's.
    if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

}  // namespace

bool IsUserAdministrator() {
    const int answer = g_answerForTests.load();
    if (answer >= 0) return answer != 0;
    return TokenHasAdministrators();
}

// Any negative becomes -1. Any positive is stored and read as yes.
void SetAdministratorForTests(int answer) { g_answerForTests.store(answer < 0 ? -1 : answer); }

}  // namespace zel
