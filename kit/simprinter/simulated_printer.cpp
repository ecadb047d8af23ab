// Stand-in for the maker's bidirectional library: a simulated printer that answers from a
// scenario file. The file is named by the environment variable ZEL_SIM_SCENARIO, or is
// "simprinter.scn" beside this library; it is read at BDInitialize.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>

#include "kit/common/kit_module.h"
#include "kit/common/log_append.h"
#include "kit/simprinter/scenario.h"

namespace {

using zelkit::Scenario;
using zelkit::SimFault;
using zelkit::SimPrinter;

// Result codes of the library interface; the exported functions pass them back as they are, and
// success values are 0, a byte count, a channel count or a positive handle.
constexpr int kNeedBuffer = -4;
constexpr int kNotFound = -2;
constexpr int kNotInitialised = -3;
constexpr int kTimeout = -10;

// What a send left for the next receive: bytes, or a silence the receive reports at once.
struct PendingReply {
    std::string bytes;
    bool timeout = false;
};

// An open handle's state: the index into the scenario's printers, the channel it was opened on,
// and the replies its sends have left for its receives.
struct OpenChannel {
    size_t printer;
    uint32_t id;
    uint16_t mode;
    std::deque<PendingReply> pendingReplies;
    // Set by BDReceiveCancel to end a receive that is waiting; each receive clears it when it
    // starts.
    bool cancelled = false;
};

// Only sends on this channel are parsed as SNMP requests.
constexpr uint32_t kNetworkChannel = 0x4;

// Windows' own lock and condition variable: a library that is loaded and unloaded for every
// query must not take a thread-local slot of the C++ runtime's thread layer each time.
class SimLock {
  public:
    SimLock() { InitializeCriticalSection(&m_section); }
    ~SimLock() { DeleteCriticalSection(&m_section); }
    void lock() { EnterCriticalSection(&m_section); }
    void unlock() { LeaveCriticalSection(&m_section); }
    // SleepConditionVariableCS needs the raw section, which it leaves while sleeping and takes
    // again on waking.
    CRITICAL_SECTION* native() { return &m_section; }

  private:
    CRITICAL_SECTION m_section;
};

// Holds the lock for one scope. Each operation ends its scope before calling Fail, so a thrown or
// raised fault never leaves the lock held.
struct SimGuard {
    explicit SimGuard(SimLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~SimGuard() { m_lock.unlock(); }
    SimLock& m_lock;
};

struct SimState {
    SimLock lock;
    // Woken on every send, close, release and cancel; receives wait on it and then check their
    // handle again.
    CONDITION_VARIABLE replyArrived = CONDITION_VARIABLE_INIT;
    bool initialised = false;
    // Counts BDInitialize calls since the last real start. The state is only torn down when
    // BDRelease brings it back to zero.
    int initialiseCount = 0;
    Scenario scenario;
    // Tick count at the last real start. Scenario times are taken as GetTickCount() - startTick,
    // which stays correct across tick wraparound because DWORD arithmetic is unsigned.
    DWORD startTick = 0;
    // Starts at 1, so handles never collide with the negative result codes. Release does not reset
    // it, so a handle from before a release is not found afterwards.
    int nextHandle = 1;
    std::map<int, OpenChannel> channels;
    // Per printer and reply prefix: how many sends it has answered.
    std::map<std::pair<size_t, std::string>, size_t> repliesGiven;
};

// A plain global rather than a function-local static: the guarded initialisation of the latter
// takes a thread-local slot of the C++ runtime's thread layer that is never given back, once per
// load of this library.
SimState g_state;

SimState& State() { return g_state; }

std::wstring ScenarioPath() {
    wchar_t path[MAX_PATH] = {};
    // The call returns 0 when the variable is unset or empty, and the required size (at least
    // MAX_PATH) when the value does not fit. Either case falls back to the file beside the module.
    const DWORD length = GetEnvironmentVariableW(L"ZEL_SIM_SCENARIO", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return path;
    return zelkit::ThisModuleFolder() + L"\\simprinter.scn";
}

// A case-insensitive comparison; a null name matches no printer.
bool NameMatches(const std::string& a, const char* b) {
    return b != nullptr && lstrcmpiA(a.c_str(), b) == 0;
}

// Kind 1 looks printers up by name and any other kind by port. The first match in scenario order
// wins, and index receives its position.
const SimPrinter* FindPrinter(const Scenario& scenario, int kind, const char* name,
                              size_t* index = nullptr) {
    for (size_t i = 0; i < scenario.printers.size(); ++i) {
        const SimPrinter& printer = scenario.printers[i];
        if (kind == 1 ? NameMatches(printer.name, name) : NameMatches(printer.port, name)) {
            if (index != nullptr) *index = i;
            return &printer;
        }
    }
    return nullptr;
}

// Read through volatile, so the compiler cannot treat the address as known and drop or change the
// write that Crash relies on.
volatile uintptr_t g_unmappedAddress = 0x10;

// Carries out a fault the scenario asks for; outside every lock, as a real library would fault
// wherever it happens to be.
int Fail(const SimFault& fault) {
    // Crash, Throw and Raise all leave through a fault, so the -1 after them only matters if that
    // fault does not happen. Return hands the scenario's value back as the call's result.
    switch (fault.kind) {
        case SimFault::Kind::Crash:
            *reinterpret_cast<volatile int*>(g_unmappedAddress) = 1;
            return -1;
        case SimFault::Kind::Throw: throw std::runtime_error("simulated printer fault");
        case SimFault::Kind::Raise: RaiseException(fault.code, 0, 0, nullptr); return -1;
        case SimFault::Kind::Return: break;
    }
    return fault.value;
}

// The scenario's fault for an operation on a printer, copied out under the lock.
bool FaultFor(const char* operation, const SimPrinter* printer, SimFault* fault,
              bool sizeQuestion = false) {
    // Elapsed time is measured from startTick. The fault is copied because Fail runs after the
    // lock is released, when the scenario could be replaced.
    const SimFault* found = zelkit::FindFault(State().scenario, printer, operation,
                                              GetTickCount() - State().startTick, sizeQuestion);
    if (found == nullptr) return false;
    *fault = *found;
    return true;
}

// Copies data out by the size protocol: -4 and the size without a buffer or with one too small.
// A library may announce more than it then writes.
int CopyOut(const std::string& data, void* buffer, int* size, uint32_t announce = 0) {
    // With no buffer, or with one smaller than the data, *size receives the larger of the data
    // size and announce. For example, 5 bytes with announce 8 give *size 8 and -4; a retry with an
    // 8-byte buffer copies 5 bytes and sets *size to 5.
    if (size == nullptr) return -1;
    if (buffer == nullptr || *size < static_cast<int>(data.size())) {
        *size = static_cast<int>(std::max<size_t>(data.size(), announce));
        return kNeedBuffer;
    }
    std::memcpy(buffer, data.data(), data.size());
    *size = static_cast<int>(data.size());
    return static_cast<int>(data.size());
}

// Appends a line to the file that ZEL_SIM_CALLS names: tests read which channels were opened and
// closed and which buffers were read into, also after the library was unloaded.
void LogCall(const std::string& line) {
    wchar_t path[MAX_PATH] = {};
    // Logging is off when the variable is unset or too long for the buffer.
    const DWORD length = GetEnvironmentVariableW(L"ZEL_SIM_CALLS", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    // The printer's channel threads log at the same time.
    zelkit::AppendToLog(path, line + "\n");
}

}  // namespace

extern "C" {

// The logged operations answer through their wrappers at the end of this file.
static int Initialize() {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        // A repeated initialise only counts. It does not read the scenario again and does not
        // restart time or reply sequences.
        if (state.initialised) {
            ++state.initialiseCount;
            return 0;
        }
        std::string text;
        std::string error;
        // The scenario is parsed into the shared state before the fault check. A BDInitialize
        // fault therefore leaves it parsed but the library still uninitialised.
        if (!zelkit::ReadFileBytes(ScenarioPath(), &text) ||
            !zelkit::ParseScenario(text, &state.scenario, &error)) {
            if (!error.empty()) OutputDebugStringA(("simprinter: " + error + "\n").c_str());
            return -1;
        }
        if (!FaultFor("BDInitialize", nullptr, &fault)) {
            state.initialised = true;
            state.initialiseCount = 1;
            // Reply sequences restart and scenario time begins again at zero.
            state.repliesGiven.clear();
            state.startTick = GetTickCount();
            return 0;
        }
    }
    return Fail(fault);
}

static int Release() {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        // The fault is checked even when the library is not initialised; without one, that case
        // just returns 0.
        if (!FaultFor("BDRelease", nullptr, &fault)) {
            if (state.initialised && --state.initialiseCount == 0) {
                state.initialised = false;
                // Dropping every handle and waking all waiters makes any blocked receive find its
                // handle gone and return -10.
                state.channels.clear();
                WakeAllConditionVariable(&state.replyArrived);
            }
            return 0;
        }
    }
    return Fail(fault);
}

int WINAPI BDGetAvailableChannel(int kind, const char* name, void* entries, int* size) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        if (!state.initialised) return kNotInitialised;
        const SimPrinter* printer = FindPrinter(state.scenario, kind, name);
        if (printer == nullptr) return kNotFound;
        // A null entries buffer counts as a size question, so faults marked for buffered calls
        // only are skipped.
        if (!FaultFor("BDGetAvailableChannel", printer, &fault, entries == nullptr)) {
            // Each entry takes 8 bytes: a 4-byte id, a 2-byte mode and 2 zero bytes, in the host's
            // byte order. Two channels give 16 bytes.
            std::string list;
            for (const zelkit::SimChannel& channel : printer->channels) {
                const uint16_t reserved = 0;
                list.append(reinterpret_cast<const char*>(&channel.id), 4);
                list.append(reinterpret_cast<const char*>(&channel.mode), 2);
                list.append(reinterpret_cast<const char*>(&reserved), 2);
            }
            // With no channels the result is 0 and *size is left untouched.
            if (list.empty()) return 0;
            const int copied = CopyOut(list, entries, size);
            // On success the result is the number of channels, not the bytes copied. Size errors
            // pass through unchanged.
            return copied > 0 ? static_cast<int>(printer->channels.size()) : copied;
        }
    }
    return Fail(fault);
}

static int OpenChannelOf(int kind, const char* name, DWORD channelId) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        if (!state.initialised) return kNotInitialised;
        size_t index = 0;
        const SimPrinter* printer = FindPrinter(state.scenario, kind, name, &index);
        if (printer == nullptr) return kNotFound;
        if (!FaultFor("BDOpenChannel", printer, &fault)) {
            for (const zelkit::SimChannel& channel : printer->channels) {
                // Only a channel the scenario lists for this printer can be opened. The same
                // channel may be opened more than once, each time with a new handle.
                if (channel.id != channelId) continue;
                const int handle = state.nextHandle++;
                state.channels[handle] = OpenChannel{index, channel.id, channel.mode, {}, false};
                return handle;
            }
            return kNotFound;
        }
    }
    return Fail(fault);
}

static int CloseChannelOf(int handle) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        auto channel = state.channels.find(handle);
        if (channel == state.channels.end()) return kNotFound;
        if (!FaultFor("BDCloseChannel", &state.scenario.printers[channel->second.printer],
                      &fault)) {
            // Any receive waiting on this handle wakes, finds it gone and returns -10. Replies
            // still queued are lost with it.
            state.channels.erase(channel);
            WakeAllConditionVariable(&state.replyArrived);
            return 0;
        }
    }
    return Fail(fault);
}

static int GetStatusOf(int handle, void* buffer, int* size) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        auto channel = state.channels.find(handle);
        if (channel == state.channels.end()) return kNotFound;
        const SimPrinter& printer = state.scenario.printers[channel->second.printer];
        if (!FaultFor("BDGetStatus", &printer, &fault, buffer == nullptr)) {
            // A channel whose mode lacks bit 0x4 answers -1 even when a status is due.
            if ((channel->second.mode & 0x4) == 0) return -1;
            const zelkit::SimStatus* status =
                zelkit::StatusAt(printer, GetTickCount() - state.startTick);
            // Before the first status time, or for an empty status, the result is 0 and *size is
            // left untouched.
            if (status == nullptr || status->bytes.empty()) return 0;
            return CopyOut(status->bytes, buffer, size, printer.statusAnnounce);
        }
    }
    return Fail(fault);
}

int WINAPI BDGetDeviceID(int kind, const char* name, char* buffer, int* size) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        if (!state.initialised) return kNotInitialised;
        const SimPrinter* printer = FindPrinter(state.scenario, kind, name);
        if (printer == nullptr) return kNotFound;
        if (!FaultFor("BDGetDeviceID", printer, &fault, buffer == nullptr)) {
            const int copied = CopyOut(printer->deviceId, buffer, size);
            // Success is reported as 0 rather than a byte count. An empty device id with a buffer
            // also gives 0.
            return copied >= 0 ? 0 : copied;
        }
    }
    return Fail(fault);
}

static std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
    // Empty bytes log as "-", so each log line keeps the same number of fields.
    return hex.empty() ? "-" : hex;
}

// The next answer of the printer to a command, in the order of its scenario's replies.
static const zelkit::SimReply* NextReply(SimState& state, size_t printerIndex,
                                         const SimPrinter& printer, const std::string& command) {
    const std::vector<const zelkit::SimReply*> sequence = zelkit::RepliesFor(printer, command);
    if (sequence.empty()) return nullptr;
    // The count is keyed by the first matching reply's prefix, so every command matching that
    // prefix advances one shared sequence for this printer.
    size_t& given = state.repliesGiven[{printerIndex, sequence.front()->commandPrefix}];
    // With three replies, the first three sends get replies 0, 1 and 2. Every later send gets
    // reply 2, since min(3, 2) is 2, while the count keeps rising.
    const zelkit::SimReply* reply = sequence[std::min(given, sequence.size() - 1)];
    ++given;
    return reply;
}

static int SendOf(int handle, const void* bytes, int count, std::string* command) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        auto channel = state.channels.find(handle);
        if (channel == state.channels.end()) return kNotFound;
        const size_t printerIndex = channel->second.printer;
        const SimPrinter& printer = state.scenario.printers[printerIndex];
        if (!FaultFor("BDSend", &printer, &fault)) {
            if (bytes == nullptr || count < 0) return -1;
            const std::string sent(static_cast<const char*>(bytes), static_cast<size_t>(count));
            *command = sent;
            // The default is a silence. A send with no matching reply, or an SNMP request with a
            // rejected community, makes the next receive return -10 at once.
            PendingReply pending{std::string(), true};
            std::string community;
            const bool snmp = channel->second.id == kNetworkChannel &&
                              zelkit::CommandOfSnmpRequest(sent, command, &community);
            // The reply is taken before the community check, so an ignored request still moves the
            // reply sequence on.
            const zelkit::SimReply* reply = NextReply(state, printerIndex, printer, *command);
            if (snmp) {
                // A print server ignores a request with a community it does not accept.
                if (printer.snmp.community.empty() || printer.snmp.community == community) {
                    const bool answered = reply != nullptr && !reply->timeout;
                    // A missing reply makes a response carrying a NULL value. A timeout reply
                    // still builds a response, but the timeout flag below makes the receive report
                    // silence instead.
                    pending = {zelkit::MakeSnmpResponse(printer.snmp, community,
                                                        answered ? &reply->bytes : nullptr),
                               false};
                    if (reply != nullptr && reply->timeout) pending.timeout = true;
                }
            } else if (reply != nullptr && !reply->timeout) {
                pending = {reply->bytes, false};
            }
            // Every accepted send queues exactly one entry and returns count, even when count is
            // 0.
            channel->second.pendingReplies.push_back(pending);
            WakeAllConditionVariable(&state.replyArrived);
            return count;
        }
    }
    return Fail(fault);
}

static int ReceiveOf(int handle, void* buffer, int* size, int waitMs) {
    SimState& state = State();
    SimFault fault;
    {
        SimGuard guard(state.lock);
        auto channel = state.channels.find(handle);
        if (channel == state.channels.end()) return kNotFound;
        if (!FaultFor("BDReceive", &state.scenario.printers[channel->second.printer], &fault)) {
            // Clearing the flag here means only a cancel that arrives while this receive waits can
            // end it; an earlier cancel has no effect.
            channel->second.cancelled = false;
            const DWORD start = GetTickCount();
            // A negative wait means no waiting: only a reply already queued is returned.
            const DWORD wait = waitMs < 0 ? 0 : static_cast<DWORD>(waitMs);
            for (;;) {
                // The lock is left while sleeping, and a close or release may erase the entry
                // meanwhile. The iterator is therefore looked up again after every wake.
                channel = state.channels.find(handle);
                if (channel == state.channels.end() || channel->second.cancelled) return kTimeout;
                if (!channel->second.pendingReplies.empty()) break;
                const DWORD waited = GetTickCount() - start;
                // The remaining time shrinks with each wake. For a 100 ms wait woken after 30 ms,
                // the next sleep is 70 ms. When the time runs out, one last check still takes a
                // reply that has arrived.
                if (waited >= wait ||
                    !SleepConditionVariableCS(&state.replyArrived, state.lock.native(),
                                              wait - waited)) {
                    channel = state.channels.find(handle);
                    if (channel == state.channels.end() || channel->second.pendingReplies.empty()) {
                        return kTimeout;
                    }
                    break;
                }
            }
            const PendingReply& pending = channel->second.pendingReplies.front();
            if (pending.timeout) {
                channel->second.pendingReplies.pop_front();
                return kTimeout;
            }
            const int copied = CopyOut(pending.bytes, buffer, size);
            // A reply that did not fit stays queued, so the caller can ask again with the size
            // received.
            if (copied >= 0) channel->second.pendingReplies.pop_front();
            return copied;
        }
    }
    return Fail(fault);
}

static int ReceiveCancelOf(int handle) {
    SimState& state = State();
    // A cancel checks no fault and works even on a handle the library has not initialised.
    SimGuard guard(state.lock);
    auto channel = state.channels.find(handle);
    if (channel == state.channels.end()) return kNotFound;
    channel->second.cancelled = true;
    WakeAllConditionVariable(&state.replyArrived);
    return 0;
}

// Options are accepted and ignored, so both calls always return 0.
int WINAPI BDSetOption(int, int, void*, int) { return 0; }
int WINAPI BDGetOption(int, int, void*, int*) { return 0; }

int WINAPI BDInitialize() {
    const int result = Initialize();
    LogCall("BDInitialize " + std::to_string(result));
    return result;
}

int WINAPI BDRelease() {
    const int result = Release();
    LogCall("BDRelease " + std::to_string(result));
    return result;
}

int WINAPI BDOpenChannel(int kind, const char* name, DWORD channelId) {
    const int result = OpenChannelOf(kind, name, channelId);
    LogCall("BDOpenChannel " + std::to_string(channelId) + " " + std::to_string(result));
    return result;
}

int WINAPI BDCloseChannel(int handle) {
    const int result = CloseChannelOf(handle);
    LogCall("BDCloseChannel " + std::to_string(handle) + " " + std::to_string(result));
    return result;
}

int WINAPI BDSend(int handle, const void* bytes, int count) {
    std::string command;
    const int result = SendOf(handle, bytes, count, &command);
    const std::string sent =
        bytes != nullptr && count > 0 ? std::string(static_cast<const char*>(bytes), count) : "";
    LogCall("BDSend " + std::to_string(handle) + " " + std::to_string(result) + " " + Hex(sent) +
            " " + Hex(command));
    return result;
}

int WINAPI BDReceive(int handle, void* buffer, int* size, int waitMs) {
    const int result = ReceiveOf(handle, buffer, size, waitMs);
    LogCall("BDReceive " + std::to_string(handle) + " " + (buffer != nullptr ? "1" : "0") + " " +
            std::to_string(waitMs) + " " + std::to_string(result));
    return result;
}

int WINAPI BDReceiveCancel(int handle) {
    const int result = ReceiveCancelOf(handle);
    LogCall("BDReceiveCancel " + std::to_string(handle) + " " + std::to_string(result));
    return result;
}

int WINAPI BDGetStatus(int handle, void* buffer, int* size) {
    const int result = GetStatusOf(handle, buffer, size);
    // The buffer's address is logged as a number, so tests can tell size questions (0) from reads
    // and see which buffer each read used.
    LogCall("BDGetStatus " + std::to_string(handle) + " " +
            std::to_string(reinterpret_cast<uintptr_t>(buffer)) + " " + std::to_string(result));
    return result;
}

}  // extern "C"
