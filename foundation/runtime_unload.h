// What a library built with this compiler must give back when it is unloaded while its process
// goes on: the C++ runtime's emergency exception pool (about 73 KB per load) is otherwise never
// freed, and callers that load and free the library per call would lose it every time.
#pragma once

namespace zel {

// Call from DllMain on DLL_PROCESS_DETACH when the library is freed (reserved is null), not at
// process exit.
void ReleaseRuntimeOnUnload();

}  // namespace zel
