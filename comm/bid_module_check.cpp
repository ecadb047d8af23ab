/*
 * Works out which generation of the bidirectional library serves a printer and answers two
 * questions by that generation: whether printer sharing is routed through it and whether status
 * monitoring is allowed. The constructor judges the generation once and keeps it. IsShareRouted
 * and IsAllowMonitoring branch on that stored number and, where their generation needs it, read
 * the registry or query the agent again on every call. So their answers follow registry changes,
 * but the generation does not.
 */
#include "comm/bid_module_check.h"

#include "comm/agent_control.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_key.h"
#include "foundation/registry_layout.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr wchar_t kAllowMonitoring[] = L"AllowMonitoring";

// Only whether the key opens for reading counts; its values are not looked at.
bool MachineKeyExists(const wchar_t* subKey) {
    return RegistryKey(HKEY_LOCAL_MACHINE, subKey, false, KEY_READ).IsOpen();
}

// A missing key or a missing value reads as 0, so either one means not allowed.
bool AllowMonitoringValue(const wchar_t* subKey) {
    RegistryKey key(HKEY_LOCAL_MACHINE, subKey, false, KEY_READ);
    return key.IsOpen() && key.QueryDword(kAllowMonitoring, 0) != 0;
}

}  // namespace

bool RouterKeyRoutesSharing() {
    TraceScope scope(L"CCheckBid::RouterKeyRoutesSharing");
    RegistryKey router(HKEY_LOCAL_MACHINE, layout::kBdRequestRouterKey, false, KEY_READ);
    if (!router.IsOpen()) return false;
    // A router name is five characters and its text "SHARE": buffers with room for 15 and 31
    // characters hold every value that can matter. A value that does not fit them, or the
    // unnamed default value, is passed over and the walk goes on.
    for (DWORD index = 0;; ++index) {
        wchar_t name[16] = {};
        DWORD nameLength = 16;
        wchar_t text[32] = {};
        // The last character of the zero-filled array is kept out of the library's reach, so the
        // text always ends inside the buffer.
        DWORD textBytes = sizeof(text) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG status = RegEnumValueW(router.Handle(), index, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(text), &textBytes);
        if (status == ERROR_NO_MORE_ITEMS) return false;
        // A name or text too long for the buffers cannot be a router value, so the walk moves on
        // to the next index.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) {
            TraceWrite(scope, L"Error : RegEnumValue %ld\n", status);
            return false;
        }
        // Only string values can hold "SHARE".
        if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
        // On success nameLength holds the characters written, without the ending zero.
        const std::wstring valueName(name, nameLength);
        if (IsShareRouterValue(valueName, TextWithinBytes(text, textBytes))) {
            TraceWrite(scope, L"%ls = SHARE\n", valueName.c_str());
            return true;
        }
    }
}

CCheckBid::CCheckBid(const std::wstring& driverName, const std::wstring& printerName)
    : m_strDriverName(driverName), m_strPrinterName(printerName) {
    JudgementBiDirectionalModule();
}

void CCheckBid::JudgementBiDirectionalModule() {
    TraceScope scope(L"CCheckBid::JudgementBiDirectionalModule");
    m_iModuleGeneration = 1;
    // A missing driver or printer name leaves generation 1.
    if (m_strDriverName.empty() || m_strPrinterName.empty()) return;
    const int32_t version = GetBdApiVersion(m_strDriverName, std::wstring());
    std::wstring library;
    // The BDAPI32 file name is only read when the version gives no answer. For example, version 0
    // with a name containing "BDAPI3" judges 3.
    if (version < 1) {
        library =
            GetPrivateRegString(m_strPrinterName, ZelDriverKey(m_strDriverName), layout::kBdApi32);
    }
    m_iModuleGeneration = JudgeBidiGeneration(version, library);
    TraceWrite(scope, L"BDAPI_VERSION = %d, BDAPI32 = %ls, generation = %d\n",
               static_cast<int>(version), library.c_str(), m_iModuleGeneration);
}

bool CCheckBid::IsShareRouted() const {
    switch (m_iModuleGeneration) {
        // Generation 4 routes sharing whenever its key exists. Generation 3 never does, and
        // generations 1 and 2 go by the router values.
        case 4: return MachineKeyExists(layout::kShare4Key);
        case 3: return false;
        default: return RouterKeyRoutesSharing();
    }
}

bool CCheckBid::IsAllowMonitoring() const {
    TraceScope scope(L"CCheckBid::IsAllowMonitoring");
    switch (m_iModuleGeneration) {
        case 4: {
            SAgentControl agent;
            if (agent.Bind(m_strDriverName, m_strPrinterName)) {
                DWORD state = 0;
                // Only agent states 1 and 2 allow monitoring, and a failed CheckState counts as
                // not allowed.
                const bool on = agent.CheckState(&state) && (state == 1 || state == 2);
                TraceWrite(scope, L"agent state = %lu\n", state);
                return on;
            }
            // When the agent cannot be bound, the AllowMonitoring value under the generation 4 key
            // decides instead.
            return AllowMonitoringValue(layout::kSAgent4Key);
        }
        case 3: return false;
        case 2: return AllowMonitoringValue(layout::kSAgent2Key);
        default: return MachineKeyExists(layout::kSAgentKey);
    }
}

}  // namespace zel
