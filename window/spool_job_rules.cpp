/*
 * Decides the spool job questions from values alone: the job named in a request block, the server
 * and printer parts of a UNC name, whether remote progress applies, and the RPC binding for it.
 * UncServerName is the one parser of UNC names, and both PrinterNameWithoutServer and
 * ChooseRemoteProgress rely on it.
 */
#include "window/spool_job_rules.h"

#include "foundation/text_compare.h"
#include "window/request_data.h"

namespace zel {

constexpr size_t kMaxServerNameLength = 259;

bool IsPrintingPortFile(const void* requestBlock, uint32_t* jobId) {
    *jobId = 0;
    if (requestBlock == nullptr) return false;
    // The block says how large it is, and nothing else does: a size the reader would refuse
    // anyway is never used to read further.
    const uint32_t declared = DeclaredRequestDataSize(requestBlock);
    if (declared == 0 || declared > kMaxRequestDataSize) return false;
    RequestData request;
    if (ReadRequestData(requestBlock, declared, &request) != RequestDataError::kNone) return false;
    const PortFileJob found = FindPortFileJob(request);
    *jobId = static_cast<uint32_t>(found.job_id);
    return found.Designated();
}

std::optional<std::wstring> UncServerName(const std::wstring& printerName) {
    if (printerName.size() < 2 || printerName[0] != L'\\' || printerName[1] != L'\\') {
        return std::nullopt;
    }
    const size_t end = printerName.find(L'\\', 2);
    // "\\srv\p" gives end 5 and server "srv". "\\\p" (end 2) and "\\srv\" (nothing after the
    // backslash) give nothing.
    if (end == std::wstring::npos || end == 2 || end + 1 >= printerName.size()) {
        return std::nullopt;
    }
    if (end - 2 > kMaxServerNameLength) return std::nullopt;
    return printerName.substr(2, end - 2);
}

std::wstring PrinterNameWithoutServer(const std::wstring& printerName) {
    if (!UncServerName(printerName)) return printerName;
    // This search finds the same backslash UncServerName found, so the result is never npos + 1.
    return printerName.substr(printerName.find(L'\\', 2) + 1);
}

bool IsEmfDataType(const std::wstring& dataType) {
    // The match is case-sensitive, and the text may appear anywhere in the data type.
    return dataType.find(L"EMF") != std::wstring::npos;
}

bool ChooseRemoteProgress(const RemoteProgressFacts& facts) {
    if (!facts.ntPlatform) return false;
    if (!UncServerName(facts.printerName)) return false;
    if (!facts.startJobEmf) return false;
    // Before version 6 the print server always despools EMF itself.
    if (facts.majorVersion < 6) return true;
    return facts.despoolingSetting.has_value() && *facts.despoolingSetting != 0;
}

RemoteBindingTarget ChooseRemoteBinding(const std::wstring& server,
                                        const std::wstring& localComputer,
                                        const std::wstring& serviceName) {
    const std::wstring service = serviceName.empty() ? kDefaultProgressServiceName : serviceName;
    // An empty service name falls back to kDefaultProgressServiceName. For a server "srv" this
    // gives ncacn_np, "srv" and "\pipe\" followed by the service.
    if (server == L"." || SameTextIgnoringCase(server, localComputer)) {
        return RemoteBindingTarget{L"ncalrpc", L"", L""};
    }
    return RemoteBindingTarget{L"ncacn_np", server, L"\\pipe\\" + service};
}

}  // namespace zel
