// The memory routines the progress service's server stub needs.
#include <windows.h>

#include <rpc.h>
#include <rpcndr.h>

void* __RPC_USER MIDL_user_allocate(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void __RPC_USER MIDL_user_free(void* block) {
    if (block != NULL) HeapFree(GetProcessHeap(), 0, block);
}
