#include "foundation/runtime_unload.h"

namespace __gnu_cxx {
void __freeres();  // the C++ runtime's own release of its emergency exception pool
}

namespace zel {

void ReleaseRuntimeOnUnload() { __gnu_cxx::__freeres(); }

}  // namespace zel
