/*
 * Runs a one-shot raw status query through the printer's bidirectional library. ProcMain keeps a
 * fixed order: StartProc loads the library BdapiPath chooses, binds seven entry points and calls
 * BDInitialize. CheckModelID then compares the device id's model with the driver's recorded model,
 * SelectChannel picks and opens a status channel, and GetPrnStatus reads the reply into a block
 * the caller will own. EndProc closes, releases, unloads and clears. The bound pointers,
 * m_channelId and m_modeBits are member state valid only between StartProc and EndProc, and
 * negative results are error codes passed back unchanged.
 */
#include "api/get_printer_status.h"

#include "comm/channel_selection.h"
#include "comm/device_id_model.h"
#include "comm/guarded_bd_call.h"
#include "comm/library_name.h"
#include "comm/sized_read.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/lookup_scope.h"
#include "foundation/outside_library.h"
#include "foundation/proc_binding.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

// Used when the driver's install data names no library.
constexpr wchar_t kDefaultLibrary[] = L"BDAPI.DLL";
// With version 0 this name alone decides whether the library is loaded from the install folder.
constexpr wchar_t kFourthGenerationLibrary[] = L"BDAPI4.DLL";

// The result of a size-protocol read that received nothing usable: the library's own answer, -4
// for a missing size or an answer larger than the buffer, -56 when memory ran out.
int QueryResultOf(const SizedRead& read) {
    // NotAnnounced and Declined pass the library's own answer on, NoMemory gives -56, and NoSize
    // or Oversized give kBdNeedBuffer. Received also falls to kBdNeedBuffer, but callers come here
    // only when nothing was received.
    switch (read.outcome) {
        case SizedRead::Outcome::NotAnnounced:
        case SizedRead::Outcome::Declined: return read.answer;
        case SizedRead::Outcome::NoMemory: return kQueryOutOfMemory;
        case SizedRead::Outcome::NoSize:
        case SizedRead::Outcome::Oversized:
        case SizedRead::Outcome::Received: break;
    }
    return kBdNeedBuffer;
}

}  // namespace

// Nulls all seven pointers, so EndProc and any later step skip calls into a module that is no
// longer bound.
void CGetPrinterStatus::ClearBinding() {
    m_pfnInitialize = nullptr;
    m_pfnRelease = nullptr;
    m_pfnGetAvailableChannel = nullptr;
    m_pfnOpenChannel = nullptr;
    m_pfnCloseChannel = nullptr;
    m_pfnGetStatus = nullptr;
    m_pfnGetDeviceId = nullptr;
}

int CGetPrinterStatus::ProcMain(const wchar_t* printerName, BYTE** buffer) {
    TraceScope scope(L"CGetPrinterStatus::ProcMain");
    // The name is checked before the buffer pointer, and each failure has its own code.
    if (printerName == nullptr || printerName[0] == L'\0') {
        TraceWrite(scope, L"Error : no printer name\n");
        return kQueryNoPrinterName;
    }
    if (buffer == nullptr) {
        TraceWrite(scope, L"Error : no buffer pointer\n");
        return kQueryNoBufferPointer;
    }
    const std::wstring name(printerName);
    TraceWrite(scope, L"printer = %ls\n", name.c_str());
    // Every install-data lookup of this query shares one look at the spooler.
    LookupScope lookups;
    // Reset so this query never reports an earlier query's channel.
    m_channelId = 0;
    m_modeBits = 0;

    HMODULE module = nullptr;
    int result = StartProc(name, &module);
    // A failed start gets no BDRelease: the module, possibly loaded, is freed directly and the
    // binding cleared.
    if (result < 0) {
        if (module != nullptr) FreeLibrary(module);
        ClearBinding();
        return result;
    }
    // Returns 1 when the models match; a mismatch or lookup failure is negative, and EndProc then
    // releases and unloads.
    result = CheckModelID(name);
    if (result < 0) {
        EndProc(module, 0);
        return result;
    }
    const int handle = SelectChannel(name);
    // Both 0 and a negative error end the query with that value; EndProc is given handle 0, so no
    // channel is closed.
    if (handle <= 0) {
        EndProc(module, 0);
        return handle;
    }
    result = GetPrnStatus(handle, buffer);
    // The channel is closed whatever the read returned.
    EndProc(module, handle);
    // A positive result is the reply's byte count; the reply is traced as system code page text
    // and as a dump only when tracing is on.
    if (result > 0 && IsTraceOn()) {
        const std::string reply(reinterpret_cast<const char*>(*buffer),
                                static_cast<size_t>(result));
        TraceWrite(scope, L"status = %ls\n", FromSystemCodePage(reply.c_str()).c_str());
        TraceDump(scope, *buffer, result, L"Binary_Data:");
    }
    TraceWrite(scope, L"result = %d\n", result);
    return result;
}

int CGetPrinterStatus::StartProc(const std::wstring& printerName, HMODULE* module) {
    TraceScope scope(L"CGetPrinterStatus::StartProc");
    ClearBinding();
    *module = LoadBdapi(printerName);
    if (*module == nullptr) return kQueryLibraryNotLoaded;
    const int bound = SetBdapiFunc(*module);
    if (bound < 0) return bound;
    // BDInitialize's answer is the start's result, so a negative value from the library fails the
    // query.
    const int result = GuardedBdCall(scope, L"BDInitialize", [&] { return m_pfnInitialize(); });
    TraceWrite(scope, L"BDInitialize = %d\n", result);
    return result;
}

// Only a missing driver is an error; an absent value still returns 1 with *value empty.
int CGetPrinterStatus::GetZelDrvRegData(const std::wstring& printerName, const wchar_t* valueName,
                                        std::wstring* value) {
    TraceScope scope(L"CGetPrinterStatus::GetZelDrvRegData");
    const std::wstring driverName = GetPrinterDriverName(printerName);
    if (driverName.empty()) {
        TraceWrite(scope, L"Error : no driver name\n");
        return kQueryNoDriverName;
    }
    *value = GetPrivateRegString(printerName, ZelDriverKey(driverName), valueName);
    TraceWrite(scope, L"%ls = %ls\n", valueName, value->c_str());
    return 1;
}

// Maps the platform to a code: Windows 9x family minor 0 with build up to 1000 gives 1, minor 0
// with a later build gives 2, any other minor gives 3. NT 3.51 (minor 51 above 50) gives 4, NT 4
// gives 5, major 5 or later gives 6, and anything else gives 0.
int CGetPrinterStatus::CheckOSVersion() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL known = GetVersionExW(&info);
#pragma GCC diagnostic pop
    if (!known) return 0;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (info.dwMinorVersion != 0) return 3;
        return LOWORD(info.dwBuildNumber) <= 1000 ? 1 : 2;
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (info.dwMajorVersion == 3 && info.dwMinorVersion > 50) return 4;
        if (info.dwMajorVersion == 4) return 5;
        if (info.dwMajorVersion >= 5) return 6;
    }
    return 0;
}

std::wstring CGetPrinterStatus::BdapiPath(const std::wstring& printerName) {
    TraceScope scope(L"CGetPrinterStatus::BdapiPath");
    std::wstring file;
    if (GetZelDrvRegData(printerName, layout::kBdApi32, &file) < 0) return std::wstring();
    if (file.empty()) file = kDefaultLibrary;
    // Only code 6 (NT major 5 or later) may take the library from the install folder.
    const bool ntFive = CheckOSVersion() == 6;
    const int32_t version = GetBdApiVersion(std::wstring(), printerName);
    // A known version above 3 selects the install folder; with version 0 the file name must equal
    // BDAPI4.DLL ignoring case. Otherwise the bare name is loaded.
    const bool fromInstallPath =
        ntFive && (version != 0 ? version > 3 : EqualsNoCase(file, kFourthGenerationLibrary));
    if (!fromInstallPath) return file;

    std::wstring folder;
    // Its result is ignored; an empty folder is caught below.
    GetZelDrvRegData(printerName, layout::kInstallPath, &folder);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    // The joined path must stay under MAX_PATH: folder 250 + separator 1 + BDAPI4.DLL 10 = 261 is
    // refused.
    if (folder.empty() || folder.size() + 1 + file.size() >= MAX_PATH) {
        TraceWrite(scope, L"Error : Get Driver Directory\n");
        return std::wstring();
    }
    return folder + L"\\" + file;
}

HMODULE CGetPrinterStatus::LoadBdapi(const std::wstring& printerName) {
    TraceScope scope(L"CGetPrinterStatus::LoadBdapi");
    const std::wstring path = BdapiPath(printerName);
    if (path.empty()) return nullptr;
    HMODULE module = LoadOutsideLibrary(path);
    TraceWrite(scope, L"LoadLibrary(%ls) = %p\n", path.c_str(), static_cast<void*>(module));
    return module;
}

// The && chain stops at the first missing entry point; the binding is then cleared, so no partly
// bound set survives.
int CGetPrinterStatus::SetBdapiFunc(HMODULE module) {
    TraceScope scope(L"CGetPrinterStatus::SetBdapiFunc");
    const bool bound = BindProc(module, "BDInitialize", &m_pfnInitialize) &&
                       BindProc(module, "BDRelease", &m_pfnRelease) &&
                       BindProc(module, "BDGetAvailableChannel", &m_pfnGetAvailableChannel) &&
                       BindProc(module, "BDOpenChannel", &m_pfnOpenChannel) &&
                       BindProc(module, "BDCloseChannel", &m_pfnCloseChannel) &&
                       BindProc(module, "BDGetStatus", &m_pfnGetStatus) &&
                       BindProc(module, "BDGetDeviceID", &m_pfnGetDeviceId);
    if (!bound) {
        TraceWrite(scope, L"Error : operation missing\n");
        ClearBinding();
        return kQueryOperationMissing;
    }
    return 0;
}

int CGetPrinterStatus::CheckModelID(const std::wstring& printerName) {
    TraceScope scope(L"CGetPrinterStatus::CheckModelID");
    std::string name;
    // The name in the library's narrow form; a failed conversion counts as out of memory.
    if (!ToLibraryName(printerName, &name)) return kQueryOutOfMemory;
    std::wstring expected;
    const int found = GetZelDrvRegData(printerName, layout::kModelId, &expected);
    if (found < 0) return found;

    // The device id is read by the size protocol as written text, each library call guarded.
    const SizedRead read = ReadSized(SizedAnswer::TextWritten, [&](void* into, int* size) {
        return GuardedBdCall(scope, L"BDGetDeviceID", [&] {
            return m_pfnGetDeviceId(kBdKindPrinter, name.c_str(), static_cast<char*>(into), size);
        });
    });
    if (!read.Received()) return QueryResultOf(read);
    const std::string text(reinterpret_cast<const char*>(read.bytes.data()), read.length);
    TraceWrite(scope, L"device id = %ls\n", FromSystemCodePage(text).c_str());
    const std::optional<std::string> model = DeviceIdModel(text);
    // A device id without a model counts as a mismatch; the comparison is exact and case-sensitive
    // after conversion.
    const bool same = model && FromSystemCodePage(*model) == expected;
    TraceWrite(scope, L"ModelID = %ls, %ls\n", expected.c_str(), same ? L"same" : L"different");
    return same ? 1 : kQueryModelMismatch;
}

int CGetPrinterStatus::SelectChannel(const std::wstring& printerName) {
    TraceScope scope(L"CGetPrinterStatus::SelectChannel");
    std::string name;
    if (!ToLibraryName(printerName, &name)) return kQueryOutOfMemory;
    // Read as a count of BdChannelEntry records; the library's answer is the entry count.
    const SizedRead read = ReadSized(
        SizedAnswer::EntryCount,
        [&](void* into, int* size) {
            return GuardedBdCall(scope, L"BDGetAvailableChannel", [&] {
                return m_pfnGetAvailableChannel(kBdKindPrinter, name.c_str(), into, size);
            });
        },
        sizeof(BdChannelEntry));
    if (!read.Received()) return QueryResultOf(read);
    const int count = read.answer;
    TraceWrite(scope, L"channels = %d\n", count);
    const std::optional<BdChannelEntry> chosen =
        SelectStatusChannel(read.bytes.data(), read.length, count);
    if (!chosen) {
        TraceWrite(scope, L"Error : no status channel\n");
        return kQueryNoStatusChannel;
    }
    // Kept as member state for the open below and for later use by the caller's object.
    m_channelId = chosen->channelId;
    m_modeBits = chosen->modeBits;
    TraceWrite(scope, L"channel = %#x, mode = %#x\n", static_cast<unsigned>(m_channelId),
               static_cast<unsigned>(m_modeBits));
    // BDOpenChannel's answer is the handle ProcMain reads through and later closes.
    const int result = GuardedBdCall(scope, L"BDOpenChannel", [&] {
        return m_pfnOpenChannel(kBdKindPrinter, name.c_str(), m_channelId);
    });
    TraceWrite(scope, L"BDOpenChannel = %d\n", result);
    return result;
}

int CGetPrinterStatus::GetPrnStatus(int handle, BYTE** buffer) {
    TraceScope scope(L"CGetPrinterStatus::GetPrnStatus");
    // The reply is read straight into the zero-filled block the caller will own.
    BYTE* block = nullptr;
    // The allocation callback gives zero-filled fixed memory of the announced size, and the reply
    // is read straight into it.
    const SizedRead read = ReadSizedInto(
        SizedAnswer::ByteCount,
        [&](void* into, int* size) {
            return GuardedBdCall(scope, L"BDGetStatus",
                                 [&] { return m_pfnGetStatus(handle, into, size); });
        },
        [&](size_t bytes) {
            block = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
            return block;
        });
    TraceWrite(scope, L"BDGetStatus = %d\n", read.answer);
    if (!read.Received()) {
        // Nothing usable was read: the block is not handed out, so no caller can leak it.
        if (block != nullptr) {
            GlobalFree(block);
            *buffer = nullptr;
        }
        return QueryResultOf(read);
    }
    *buffer = block;
    return static_cast<int>(read.length);
}

// Tolerates a partial start: the channel is closed only for a non-zero handle with a bound close,
// release only when bound, then the module is freed and the binding cleared.
void CGetPrinterStatus::EndProc(HMODULE module, int handle) {
    TraceScope scope(L"CGetPrinterStatus::EndProc");
    if (handle != 0 && m_pfnCloseChannel != nullptr) {
        GuardedBdCall(scope, L"BDCloseChannel", [&] { return m_pfnCloseChannel(handle); });
    }
    if (m_pfnRelease != nullptr) {
        GuardedBdCall(scope, L"BDRelease", [&] { return m_pfnRelease(); });
    }
    if (module != nullptr) FreeLibrary(module);
    ClearBinding();
}

}  // namespace zel
