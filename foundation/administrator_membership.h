// Whether the user runs with the built-in Administrators group, for the steps that install
// programs with rights. Tests choose the answer.
#pragma once

namespace zel {

// True when the caller's token counts the built-in Administrators group as enabled (a group
// kept only for denying access, as under a filtered token, does not count).
bool IsUserAdministrator();

// -1: ask the token (the default); 0: answer no; 1: answer yes.
void SetAdministratorForTests(int answer);

}  // namespace zel
