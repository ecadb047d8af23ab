/*
 * Carries the progress interface's calls over RPC to the port monitor's progress service on the
 * print server. Load builds a binding from the server part of the printer's UNC name, sets a call
 * time limit and asks the service to load the library. The object then owns that binding and the
 * context the service returns. Every later call first checks the context and then goes through
 * RemoteCall, which turns an RPC fault into the thread's last error and an answer of 0. Free ends
 * the context on the service, and the destructor drops whatever is left locally.
 */
#include "window/rpc/remote_progress_client.h"

#include <rpc.h>

#include <cstring>
#include <vector>

#include "foundation/guarded_call.h"
#include "foundation/trace.h"
#include "window/spool_job_rules.h"

extern "C" {
#include "progress_service.h"
}

namespace zel {
namespace {

// The placeholder the service is sent in place of data it does not take.
constexpr char kDummyData[] = "KVMA_DUMMY_DATA";
// The placeholder's length without its terminating zero, so the zero is not sent.
constexpr DWORD kDummyDataSize = 15;
// Names are held in 260 characters with their zero; a longer one is refused, not cut.
constexpr size_t kMaxNameLength = 259;
// Far more than any job information; a larger buffer is not sent.
constexpr DWORD kMaxJobInfoSize = 0x10000;
// A call that the service does not answer in time fails instead of holding the progress thread.
constexpr unsigned kCallTimeoutMs = 10000;

bool NameFits(const std::wstring& name) { return name.size() <= kMaxNameLength; }

// The size of what `info` carries when set; 0 for the placeholder.
DWORD SetInfoSize(DWORD info) {
    // Each listed info code has a fixed size. Any code not listed gets 0, which makes SetJobInfo
    // send the placeholder instead.
    if (info == 103) return 8;
    if (info == 104 || (info >= 200 && info <= 203)) return 4;
    return 0;
}

// A remote call through the guard: a failed call raises the RPC status, which becomes the
// thread's last error and the call's failure answer.
template <class Result, class Call>
Result RemoteCall(const wchar_t* operation, Result onFailure, Call&& call) {
    TraceScope scope(operation);
    // The answer is widened to long so that one guarded shape serves both int and DWORD calls; it
    // is cast back to Result below.
    auto asNumber = [&]() -> long { return static_cast<long>(call()); };
    const GuardOutcome outcome = RunGuarded(asNumber);
    if (outcome.faulted) {
        TraceWrite(scope, L"*** Error *** : RPC status %lu\n",
                   static_cast<unsigned long>(outcome.faultCode));
        // The RPC status stays as the last error, so a caller such as Load can read it with
        // GetLastError after the failure answer.
        SetLastError(outcome.faultCode);
        return onFailure;
    }
    return static_cast<Result>(outcome.value);
}

}  // namespace

// Asked each time: the library links no thread-safe statics (they would need the threads
// runtime), and a load is rare.
std::wstring LocalComputerName() {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On failure the caller gets an empty name. On success, size holds the count without the zero,
    // so the string takes exactly the name.
    if (!GetComputerNameW(buffer, &size)) return std::wstring();
    return std::wstring(buffer, size);
}

std::unique_ptr<RemoteProgressInterface> RemoteProgressInterface::Load(
    const std::wstring& libraryName, const std::wstring& printerName,
    const std::wstring& serviceName) {
    TraceScope scope(L"KVMA_Load(remote)");
    const std::optional<std::wstring> server = UncServerName(printerName);
    // The printer must carry a server part, and every name must fit in 260 characters, before any
    // binding is made.
    if (!server || !NameFits(libraryName) || !NameFits(printerName) || !NameFits(serviceName)) {
        SetLastError(RPC_S_INVALID_ARG);
        return nullptr;
    }
    const RemoteBindingTarget target =
        ChooseRemoteBinding(*server, LocalComputerName(), serviceName);
    TraceWrite(scope, L"protocol %ls, address %ls, endpoint %ls\n", target.protocolSequence.c_str(),
               target.networkAddress.c_str(), target.endpoint.c_str());
    RPC_WSTR stringBinding = nullptr;
    // Empty parts are passed as null, so the runtime leaves them out of the composed string
    // binding.
    auto text = [](const std::wstring& value) {
        return value.empty() ? nullptr
                             : reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(value.c_str()));
    };
    RPC_STATUS status = RpcStringBindingComposeW(nullptr, text(target.protocolSequence),
                                                 text(target.networkAddress), text(target.endpoint),
                                                 nullptr, &stringBinding);
    if (status != RPC_S_OK) {
        SetLastError(status);
        return nullptr;
    }
    RPC_BINDING_HANDLE binding = nullptr;
    status = RpcBindingFromStringBindingW(stringBinding, &binding);
    // The string is freed before the status is checked, so it is released whether or not a binding
    // was made.
    RpcStringFreeW(&stringBinding);
    if (status != RPC_S_OK) {
        TraceWrite(scope, L"*** Error *** : RpcBindingFromStringBinding %lu\n",
                   static_cast<unsigned long>(status));
        SetLastError(status);
        return nullptr;
    }
    // Where the runtime offers a call time limit, a silent service cannot hold the caller.
    RpcBindingSetOption(binding, RPC_C_OPT_CALL_TIMEOUT, kCallTimeoutMs);
    PROGRESS_CONTEXT context = nullptr;
    const long loaded = RemoteCall(L"KVMA_Load(remote) call", 0L, [&] {
        return ProgressLoad(binding, &context, printerName.c_str(), libraryName.c_str());
    });
    // A zero answer or a missing context both count as failure. The error is saved first because
    // the cleanup calls can change the last error, and it is restored for the caller.
    if (loaded == 0 || context == nullptr) {
        const DWORD error = GetLastError();
        if (context != nullptr) RpcSsDestroyClientContext(&context);
        RpcBindingFree(&binding);
        SetLastError(error);
        return nullptr;
    }
    // From here the object owns both the binding and the context; Free or the destructor releases
    // them.
    return std::unique_ptr<RemoteProgressInterface>(new RemoteProgressInterface(binding, context));
}

RemoteProgressInterface::~RemoteProgressInterface() {
    // The service is asked to end the instance first. The checks that follow act only on what Free
    // left behind.
    if (m_context != nullptr) Free();
    // A context the service could not end is dropped on this side.
    if (m_context != nullptr) RpcSsDestroyClientContext(&m_context);
    if (m_binding != nullptr) RpcBindingFree(&m_binding);
}

int RemoteProgressInterface::Free() {
    if (m_context == nullptr) return 0;
    // The call works on a local copy of the context, and whatever the service leaves in it is
    // stored back, so later calls and the destructor see the context as the service left it.
    PROGRESS_CONTEXT context = m_context;
    const int answer = RemoteCall(L"KVMA_Free(remote)", 0, [&] { return ProgressFree(&context); });
    m_context = context;
    // Only an answer of 1 lets the binding go; with any other answer it stays for the destructor
    // to free.
    if (answer == 1 && m_binding != nullptr) RpcBindingFree(&m_binding);
    return answer;
}

DWORD RemoteProgressInterface::Open(const std::wstring& printerName, const std::wstring& portName,
                                    DWORD level, const DWORD* jobId) {
    if (m_context == nullptr || jobId == nullptr) return 0;
    const std::wstring localName = PrinterNameWithoutServer(printerName);
    if (!NameFits(localName) || !NameFits(portName)) return 0;
    // The job id is sent as its raw bytes in a fixed-size buffer, so the service receives a byte
    // array of sizeof(DWORD) bytes.
    unsigned char jobBytes[sizeof(DWORD)];
    memcpy(jobBytes, jobId, sizeof(jobBytes));
    return RemoteCall(L"KVMA_Open(remote)", DWORD{0}, [&] {
        return ProgressOpen(m_context, localName.c_str(), portName.c_str(), level, sizeof(jobBytes),
                            jobBytes);
    });
}

int RemoteProgressInterface::Close(DWORD) {
    if (m_context == nullptr) return 0;
    return RemoteCall(L"KVMA_Close(remote)", 0, [&] { return ProgressClose(m_context); });
}

int RemoteProgressInterface::Test(DWORD) {
    if (m_context == nullptr) return 0;
    return RemoteCall(L"KVMA_Test(remote)", 0, [&] { return ProgressTest(m_context); });
}

DWORD RemoteProgressInterface::GetCurrentJob(DWORD) {
    if (m_context == nullptr) return 0;
    return RemoteCall(L"KVMA_GetCurrentJob(remote)", DWORD{0},
                      [&] { return ProgressGetCurrentJob(m_context); });
}

int RemoteProgressInterface::TestJob(DWORD, DWORD progressJobId) {
    if (m_context == nullptr) return 0;
    return RemoteCall(L"KVMA_TestJob(remote)", 0,
                      [&] { return ProgressTestJob(m_context, progressJobId); });
}

int RemoteProgressInterface::SetJobInfo(DWORD, DWORD progressJobId, DWORD info, const void* data) {
    if (m_context == nullptr) return 0;
    DWORD size = SetInfoSize(info);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // An unlisted info code or null data sends the placeholder, so the buffer sent is never empty.
    // For example, info 104 with data sends 4 bytes read from data.
    if (size == 0 || data == nullptr) {
        size = kDummyDataSize;
        bytes = reinterpret_cast<const unsigned char*>(kDummyData);
    }
    return RemoteCall(L"KVMA_SetJobInfo(remote)", 0, [&] {
        return ProgressSetJobInfo(m_context, progressJobId, info, size, bytes);
    });
}

int RemoteProgressInterface::GetJobInfo(DWORD, DWORD progressJobId, DWORD info, void* buffer,
                                        DWORD bufferSize, DWORD* returnedSize) {
    // Cleared first, so every early refusal reports zero bytes.
    if (returnedSize != nullptr) *returnedSize = 0;
    if (m_context == nullptr || bufferSize > kMaxJobInfoSize) return 0;
    if (bufferSize != 0 && buffer == nullptr) return 0;
    // The service fills a copy: it never writes past what was asked for.
    std::vector<unsigned char> exchange;
    // With no caller buffer, the placeholder is exchanged so the array is never empty; nothing is
    // copied back in that case.
    if (bufferSize == 0) {
        exchange.assign(kDummyData, kDummyData + kDummyDataSize);
    } else {
        exchange.assign(static_cast<unsigned char*>(buffer),
                        static_cast<unsigned char*>(buffer) + bufferSize);
    }
    unsigned long returned = 0;
    const int answer = RemoteCall(L"KVMA_GetJobInfo(remote)", 0, [&] {
        return ProgressGetJobInfo(m_context, progressJobId, info,
                                  static_cast<unsigned long>(exchange.size()), exchange.data(),
                                  &returned);
    });
    // The copy started as the caller's bytes, so writing all of it back leaves in place any bytes
    // the service did not fill.
    if (bufferSize != 0) memcpy(buffer, exchange.data(), bufferSize);
    // The size reported is capped at bufferSize. For example, returned 20 with bufferSize 8
    // reports 8.
    if (returnedSize != nullptr) *returnedSize = returned < bufferSize ? returned : bufferSize;
    return answer;
}

int RemoteProgressInterface::StartProgress(DWORD, DWORD progressJobId) {
    if (m_context == nullptr) return 0;
    return RemoteCall(L"KVMA_StartProgress(remote)", 0,
                      [&] { return ProgressStartProgress(m_context, progressJobId); });
}

int RemoteProgressInterface::EndProgress(DWORD, DWORD progressJobId) {
    if (m_context == nullptr) return 0;
    return RemoteCall(L"KVMA_EndProgress(remote)", 0,
                      [&] { return ProgressEndProgress(m_context, progressJobId); });
}

}  // namespace zel
