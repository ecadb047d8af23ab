// Main and configuration file of the sample printer driver. The spooler asks the configuration
// file for the printer's default device mode when a printer is added; nothing else is needed.
#include <windows.h>

#include <cstring>

namespace {

// The spooler's request to a driver's user interface for a device mode.
struct DocumentPropertyHeader {
    WORD cbSize;
    WORD reserved;
    HANDLE printer;
    LPWSTR printerName;
    DEVMODEW* devModeIn;
    DEVMODEW* devModeOut;
    DWORD sizeOut;
    DWORD mode;
};

constexpr LONG kOk = 1;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// Answers the size of the device mode, or fills one with the printer's name and no settings.
// Asked for the size, it returns it: the spooler sizes the buffer of the second request by the
// returned value.
LONG WINAPI DrvDocumentPropertySheets(void* propertySheetInfo, LPARAM parameter) {
    auto* header = reinterpret_cast<DocumentPropertyHeader*>(parameter);
    if (propertySheetInfo != nullptr || header == nullptr) return -1;
    if (header->mode == 0 || header->devModeOut == nullptr) {
        header->sizeOut = sizeof(DEVMODEW);
        return sizeof(DEVMODEW);
    }
    if (header->mode & DM_OUT_BUFFER) {
        DEVMODEW devMode{};
        if (header->devModeIn != nullptr && header->devModeIn->dmSize <= sizeof(DEVMODEW)) {
            std::memcpy(&devMode, header->devModeIn, header->devModeIn->dmSize);
        }
        if (header->printerName != nullptr) {
            lstrcpynW(devMode.dmDeviceName, header->printerName, CCHDEVICENAME);
        }
        devMode.dmSpecVersion = DM_SPECVERSION;
        devMode.dmSize = sizeof(DEVMODEW);
        devMode.dmDriverExtra = 0;
        std::memcpy(header->devModeOut, &devMode, sizeof(devMode));
        header->sizeOut = sizeof(DEVMODEW);
    }
    return kOk;
}

}  // extern "C"
