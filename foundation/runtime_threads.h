// The thread functions of the compiler's runtime inside a library that is loaded and freed again
// and again (foundation/runtime_threads.cpp): what its keys hold is given back by the library's
// entry (foundation/runtime_unload.cpp).
#pragma once

namespace zel {

// Destroys the calling thread's values under every key; when the thread leaves the library.
void ReleaseThreadValues();

// Destroys every thread's values and frees the keys' thread-local slots; when the library is
// freed, after everything else of it has run.
void ReleaseThreadKeys();

}  // namespace zel
