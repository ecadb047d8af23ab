// What the spool job checks decide without asking anyone: whether a job description prints to a
// port file and which job, where a printer name's server is, whether a job's progress is
// followed through the print server's port monitor, and how that service is reached.
// Portable: no Windows headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// The job description of the monitoring start: a RequestData block known only by its own size
// field. True when it has a flag byte 7 and a job ID entry; *jobId is then the last readable
// one (0 also counts). A null block, one that declares a size of 0 or more than the reader
// accepts, or one the reader refuses gives false and *jobId 0.
bool IsPrintingPortFile(const void* requestBlock, uint32_t* jobId);

// The server of a UNC printer name ("\\server\printer"): the text between the two leading
// backslashes and the next one, at most 259 characters and not empty, with a printer name after
// it. Nothing for any other name.
std::optional<std::wstring> UncServerName(const std::wstring& printerName);
// The printer name without its server part ("printer" of "\\server\printer"); the name itself
// when it is no UNC name.
std::wstring PrinterNameWithoutServer(const std::wstring& printerName);

// What the remote decision looks at.
struct RemoteProgressFacts {
    bool ntPlatform = true;
    unsigned majorVersion = 6;
    std::wstring printerName;
    // The start job's data type (level 2) contains "EMF".
    bool startJobEmf = false;
    // The printer data "EMFDespoolingSetting": its first 32-bit value when the size query
    // answered "more data" with a size above 0; nothing when it does not exist.
    std::optional<uint32_t> despoolingSetting;
};
// True when the job's progress is followed through the print server's port monitor; false
// keeps the progress interface library local.
bool ChooseRemoteProgress(const RemoteProgressFacts& facts);

// Whether a data type names an EMF spool file.
bool IsEmfDataType(const std::wstring& dataType);

// How the port monitor's progress service is reached.
struct RemoteBindingTarget {
    std::wstring protocolSequence;  // "ncalrpc" or "ncacn_np"
    std::wstring networkAddress;    // the server, for named pipes
    std::wstring endpoint;          // "\pipe\" + the service name, for named pipes
};
constexpr wchar_t kDefaultProgressServiceName[] = L"KAVRO_PM_RPCV2_01";
// The local computer ("." or its own name, compared without case) is reached by local RPC
// without an address or endpoint; any other server through its named pipe.
RemoteBindingTarget ChooseRemoteBinding(const std::wstring& server,
                                        const std::wstring& localComputer,
                                        const std::wstring& serviceName);

}  // namespace zel
