// The client stub of the port monitor's progress service, as widl generates it, with the memory
// routines the stub needs. On x86-64 each call goes through the stubless client
// NdrClientCall3 with the one transfer syntax the interface has (NDR); the i386 import library
// has no NdrClientCall3, so there the generated NdrClientCall2 calls stay.
#include <windows.h>

#include <rpc.h>
#include <rpcndr.h>

#if defined(_WIN64)
static const RPC_SYNTAX_IDENTIFIER g_ndrTransferSyntax = {
    {0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}}, {2, 0}};

// The generated stubs name their procedure by its place in the procedure format string; the
// proxy information built here names the same place as procedure 0 of a one-entry table.
#define NdrClientCall2(stubDesc, procFormat, ...)                                           \
    __extension__({                                                                         \
        const unsigned short zelOffset_ =                                                   \
            (unsigned short)((procFormat)-__MIDL_ProcFormatString.Format);                  \
        MIDL_SYNTAX_INFO zelSyntax_ = {g_ndrTransferSyntax,                                 \
                                       NULL,                                                \
                                       __MIDL_ProcFormatString.Format,                      \
                                       &zelOffset_,                                         \
                                       __MIDL_TypeFormatString.Format,                      \
                                       NULL,                                                \
                                       0,                                                   \
                                       0};                                                  \
        MIDL_STUBLESS_PROXY_INFO zelProxy_ = {(PMIDL_STUB_DESC)(stubDesc),                  \
                                              __MIDL_ProcFormatString.Format,               \
                                              &zelOffset_,                                  \
                                              (PRPC_SYNTAX_IDENTIFIER)&g_ndrTransferSyntax, \
                                              1,                                            \
                                              &zelSyntax_};                                 \
        NdrClientCall3(&zelProxy_, 0, NULL, __VA_ARGS__);                                   \
    })
#endif

#include "progress_service_c.c"

void* __RPC_USER MIDL_user_allocate(size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void __RPC_USER MIDL_user_free(void* block) {
    if (block != NULL) HeapFree(GetProcessHeap(), 0, block);
}
