/*
 * Shares one named, pagefile-backed mapping among the processes that show a printer's windows. The
 * mapping holds 500 slots of 1066 bytes each. Each slot holds a name of up to 520 UTF-16 units
 * (the printer, or the port when the printer name is empty) and three 64-bit window fields at
 * offsets 1042, 1050 and 1058. A first unit of 0 marks a free slot, and 255 marks the end of the
 * used slots. MultiExecuteCheck takes a named mutex, creates the map (writing the end marker into
 * slot 0 when the map is new), and lets CheckMapPrinter find or add the slot and record the
 * window. SethWindow and ClearMapWindow later rewrite one field of an existing slot.
 */
#include "foundation/monitor_map.h"

#include <cstring>
#include <cwchar>

#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/registry_layout.h"
#include "foundation/text_convert.h"
#include "foundation/trace.h"

namespace zel {
namespace {

constexpr uint16_t kEndMarker = 255;
// Field offsets inside a slot. Applications 1 and 2 share the field at 1042, so each one
// overwrites or clears the other's window.
constexpr size_t kHandleOffsets[] = {1050, 1042, 1042, 1058};  // by application 0 to 3

// One slot of a mapped view; every access stays inside the map.
class MapView {
  public:
    explicit MapView(HANDLE map)
        : m_base(static_cast<BYTE*>(MapViewOfFile(map, FILE_MAP_ALL_ACCESS, 0, 0, kMapBytes))) {}
    ~MapView() {
        if (m_base != nullptr) UnmapViewOfFile(m_base);
    }
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    bool IsOpen() const { return m_base != nullptr; }
    // For example, slot 3 begins at byte 3198.
    BYTE* Slot(size_t index) const { return m_base + index * kMapSlotBytes; }
    uint16_t FirstUnit(size_t index) const {
        uint16_t unit;
        // memcpy is used rather than a cast because slots and fields are not aligned; for example,
        // slot 1's field at 1066 + 1042 = 2108 is not a multiple of 8.
        std::memcpy(&unit, Slot(index), sizeof(unit));
        return unit;
    }
    void SetFirstUnit(size_t index, uint16_t unit) {
        std::memcpy(Slot(index), &unit, sizeof(unit));
    }
    // The slot's name, read only up to its 520 units.
    std::wstring Name(size_t index) const {
        wchar_t units[kMapNameUnits];
        std::memcpy(units, Slot(index), sizeof(units));
        size_t length = 0;
        while (length < kMapNameUnits && units[length] != L'\0') ++length;
        return std::wstring(units, length);
    }
    void SetName(size_t index, const std::wstring& name) {
        // Clears the 1040 name bytes and the two bytes after them, which leaves a terminator after
        // any name shorter than 520 units; the window fields from offset 1042 on are untouched.
        std::memset(Slot(index), 0, 1042);
        std::memcpy(Slot(index), name.c_str(), name.size() * sizeof(wchar_t));
    }
    uint64_t Handle(size_t index, size_t offset) const {
        uint64_t value;
        std::memcpy(&value, Slot(index) + offset, sizeof(value));
        return value;
    }
    void SetHandle(size_t index, size_t offset, uint64_t value) {
        std::memcpy(Slot(index) + offset, &value, sizeof(value));
    }

  private:
    BYTE* m_base;
};

std::wstring KeyName(const std::wstring& printerName, const std::wstring& portName) {
    return printerName.empty() ? portName : printerName;
}

uint64_t HandleValue(HWND window) {
    // Windows are stored as 64 bits whatever the pointer size, so every process reads the same
    // slot layout.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window));
}

HWND WindowOf(uint64_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// The printer's slot, or kMapSlots when it is not recorded (*endReached tells why).
size_t FindSlot(const MapView& view, const std::wstring& keyName, bool* endReached) {
    *endReached = false;
    // The scan stops at the end marker, so slots past it are never compared; freed slots before it
    // (first unit 0) are skipped, not taken as the end.
    for (size_t index = 0; index < kMapSlots; ++index) {
        const uint16_t first = view.FirstUnit(index);
        if (first == kEndMarker) {
            *endReached = true;
            return kMapSlots;
        }
        // Names are compared without regard to case.
        if (first != 0 && EqualsNoCase(view.Name(index), keyName)) return index;
    }
    return kMapSlots;
}

// A lock around the check and the recording, so that two processes for one printer cannot both
// go on.
class MapLock {
  public:
    explicit MapLock(const std::wstring& mapName)
        : m_mutex(CreateMutexW(nullptr, FALSE, MonitorMapLockName(mapName).c_str())) {
        if (m_mutex != nullptr) {
            // Waits at most 10 seconds. WAIT_ABANDONED still hands over ownership when a holder
            // exited without releasing, so it counts as held. On a timeout Held is false, and
            // MultiExecuteCheck gives up with kMapUnusable.
            const DWORD waited = WaitForSingleObject(m_mutex, 10000);
            m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        }
    }
    ~MapLock() {
        if (m_held) ReleaseMutex(m_mutex);
        if (m_mutex != nullptr) CloseHandle(m_mutex);
    }
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;
    bool Held() const { return m_held; }

  private:
    HANDLE m_mutex;
    bool m_held = false;
};

}  // namespace

std::wstring MonitorMapLockName(const std::wstring& mapName) {
    // Only these two prefixes, spelt so (object names are case-sensitive), are namespaces of the
    // session's object names; any other backslash would name a folder that does not exist.
    std::wstring space;
    for (const wchar_t* prefix : {L"Local\\", L"Global\\"}) {
        const size_t length = std::wcslen(prefix);
        // The test uses size > length, so a bare prefix with nothing after it is not taken as a
        // namespace.
        if (mapName.size() > length && mapName.compare(0, length, prefix) == 0) {
            space = mapName.substr(0, length);
        }
    }
    // For example, "Global\Zel\Map" keeps "Global\" and gives "Global\ZelMonitorMapLock_Zel/Map".
    // The default map name has no prefix and gives "ZelMonitorMapLock_ZelV5MapFile_Ink".
    std::wstring rest = mapName.substr(space.size());
    for (wchar_t& c : rest) {
        if (c == L'\\') c = L'/';
    }
    return space + L"ZelMonitorMapLock_" + rest;
}

std::wstring MonitorMapName(const std::wstring& printerName) {
    const std::wstring driverName = GetPrinterDriverName(printerName);
    // With no driver name, the registry is not read.
    if (driverName.empty()) return kDefaultMapName;
    const std::wstring name =
        GetPrivateRegString(printerName, ZelDriverKey(driverName), layout::kMapFileName);
    return name.empty() ? std::wstring(kDefaultMapName) : name;
}

int CheckMapPrinter(HANDLE map, const std::wstring& keyName, int application, HWND window,
                    HWND* other) {
    TraceScope scope(L"CheckMapPrinter");
    TraceWrite(scope, L"enter : CheckMapPrinter\n");
    // An application outside 0 to 3 gets kMapAlreadyShown without a view being opened.
    if (application < 0 || application > 3) return kMapAlreadyShown;
    const size_t field = kHandleOffsets[application];
    MapView view(map);
    if (!view.IsOpen()) return kMapUnusable;

    bool endReached = false;
    size_t slot = FindSlot(view, keyName, &endReached);
    if (slot < kMapSlots) {
        const uint64_t recorded = view.Handle(slot, field);
        // A recorded window that no longer exists is overwritten, just like an empty field.
        if (recorded != 0 && IsWindow(WindowOf(recorded))) {
            if (other != nullptr) *other = WindowOf(recorded);
            TraceWrite(scope, L"exit : CheckMapPrinter(1)\n");
            return kMapAlreadyShown;
        }
        view.SetHandle(slot, field, HandleValue(window));
        TraceWrite(scope, recorded == 0 ? L"exit : CheckMapPrinter(0)[1]\n"
                                        : L"exit : CheckMapPrinter(0)[2]\n");
        return kMapMayShow;
    }
    // The name is not found. If the scan went through all 500 slots without meeting the marker,
    // there is no room. A name of 520 units or more would not fit with its terminator.
    if (!endReached || keyName.size() >= kMapNameUnits) return kMapUnusable;

    // A new name: the first free slot, or the end marker's slot with the marker moved on.
    for (slot = 0; slot < kMapSlots; ++slot) {
        const uint16_t first = view.FirstUnit(slot);
        // A freed slot before the marker is taken first, and the marker stays where it is.
        if (first == 0) break;
        if (first == kEndMarker) {
            // A marker in slot 499 has no slot after it, so the map is full.
            if (slot + 1 >= kMapSlots) return kMapUnusable;
            // For example, with slots 0 and 1 used and the marker in slot 2, the marker moves to
            // slot 3 and the name overwrites slot 2's marker unit.
            view.SetFirstUnit(slot + 1, kEndMarker);
            break;
        }
    }
    if (slot >= kMapSlots) return kMapUnusable;
    view.SetName(slot, keyName);
    // A reused free slot still holds its old windows, so all three fields are zeroed before this
    // application's field is set.
    for (size_t offset : {size_t{1042}, size_t{1050}, size_t{1058}})
        view.SetHandle(slot, offset, 0);
    view.SetHandle(slot, field, HandleValue(window));
    TraceWrite(scope, L"exit : CheckMapPrinter(0)[3]\n");
    return kMapMayShow;
}

int MultiExecuteCheck(const std::wstring& printerName, const std::wstring& portName,
                      int application, HWND window, HWND* other, HANDLE* map) {
    TraceScope scope(L"MultiExecuteCheck");
    // Cleared first, so every early return leaves *map null.
    if (map != nullptr) *map = nullptr;
    const std::wstring keyName = KeyName(printerName, portName);
    const std::wstring mapName = MonitorMapName(printerName);
    MapLock lock(mapName);
    // Creation, the marker and the check all run under the lock, which is released when lock goes
    // out of scope at the return.
    if (!lock.Held()) return kMapUnusable;
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        static_cast<DWORD>(kMapBytes), mapName.c_str());
    if (mapping == nullptr) return kMapUnusable;
    // GetLastError must be read straight after CreateFileMappingW. A new pagefile-backed mapping
    // starts zero-filled, so only slot 0 needs the end marker.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        MapView view(mapping);
        if (view.IsOpen()) view.SetFirstUnit(0, kEndMarker);
    }
    const int result = CheckMapPrinter(mapping, keyName, application, window, other);
    TraceWrite(scope, L"exit  : MultiExecuteCheck\n");
    // On 0 and 1 the handle is kept open for the caller, because a named mapping exists only while
    // some process holds a handle; otherwise it is closed here.
    if (result == kMapUnusable || map == nullptr) {
        CloseHandle(mapping);
    } else {
        *map = mapping;
    }
    return result;
}

int SethWindow(const std::wstring& printerName, const std::wstring& portName, HWND window,
               int application) {
    TraceScope scope(L"SethWindowSub");
    const std::wstring mapName = MonitorMapName(printerName);
    TraceWrite(scope, L"enter : SethWindowSub\nMapName = %ls\nPrnName = %ls\nPortName = %ls\n",
               mapName.c_str(), printerName.c_str(), portName.c_str());
    // An out-of-range application gives 1, the same as a name that is not found.
    if (application < 0 || application > 3) return 1;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, mapName.c_str());
    if (mapping == nullptr) return -1;
    int result = -1;
    {
        MapView view(mapping);
        if (view.IsOpen()) {
            bool endReached = false;
            const size_t slot = FindSlot(view, KeyName(printerName, portName), &endReached);
            if (slot < kMapSlots) {
                view.SetHandle(slot, kHandleOffsets[application], HandleValue(window));
                result = 0;
            } else {
                // Gives -2 when the scan met the marker, and 1 when all 500 slots were scanned
                // without meeting it.
                result = endReached ? -2 : 1;
            }
        }
    }
    CloseHandle(mapping);
    return result;
}

void ClearMapWindow(HANDLE map, const std::wstring& printerName, const std::wstring& portName,
                    int application) {
    // A null map, as MultiExecuteCheck leaves it on kMapUnusable, makes this do nothing.
    if (map == nullptr || application < 0 || application > 3) return;
    MapView view(map);
    if (!view.IsOpen()) return;
    bool endReached = false;
    const size_t slot = FindSlot(view, KeyName(printerName, portName), &endReached);
    if (slot >= kMapSlots) return;
    view.SetHandle(slot, kHandleOffsets[application], 0);
    // The slot is freed only when no application's window remains. Its name bytes stay, but
    // FindSlot skips a slot whose first unit is 0.
    if (view.Handle(slot, 1042) == 0 && view.Handle(slot, 1050) == 0 &&
        view.Handle(slot, 1058) == 0) {
        view.SetFirstUnit(slot, 0);
    }
}

bool IsPrinterPrinting(const std::wstring& printerName) {
    // For example, "\\srv\P" gives "ZLMS_//srv/P", because a backslash outside a namespace prefix
    // is not allowed in an object name.
    std::wstring name = L"ZLMS_" + printerName;
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'/';
    }
    // The printing side makes the marker, perhaps under another account: reading is all that
    // its existence needs, as the status thread asks it.
    HANDLE marker = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    // The open fails when no process holds the marker, or when the caller may not read it.
    if (marker == nullptr) return false;
    CloseHandle(marker);
    return true;
}

}  // namespace zel
