/*
 * Shows the ink-package pop-up for one ink after a run of checks, each of which ends the call with
 * 0 and a trace. The checks are: all six arguments present, the driver's registry redirect in
 * place, the user's printer key found, its IC_JP key open and not disabled, and the named mutex
 * for this printer and ink not already taken. The code then reads the model, the data file and the
 * install path, and loads the resource and bitmap libraries from the install path. It runs the
 * second pop-up when the shop data and both resources exist, otherwise the first. The redirect,
 * the mutex and both libraries live until the pop-up returns.
 */
#include "inksupply/package_popup.h"

#include "foundation/driver_data_file.h"
#include "foundation/driver_values.h"
#include "foundation/install_data.h"
#include "foundation/outside_library.h"
#include "foundation/printer_lists.h"
#include "foundation/registry_key.h"
#include "foundation/registry_redirect.h"
#include "foundation/trace.h"
#include "inksupply/package_popup_site.h"

namespace zel {
namespace {

constexpr wchar_t kProfileKey[] = L"Software\\KAVRO\\ZEL3\\Profile";

// The mutex that says a pop-up for this printer and ink is on screen.
class PopupMutex {
  public:
    // Only the first caller holds the mutex. When the mutex already exists, whether found by
    // OpenMutexW or reported by CreateMutexW, the handle is closed and Held() stays false, so a
    // second pop-up backs off.
    explicit PopupMutex(const std::wstring& name) {
        TraceScope scope(L"PopupMutex");
        // SYNCHRONIZE access is enough to learn that the mutex exists; the handle is closed at
        // once.
        if (HANDLE existing = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str())) {
            TraceWrite(scope, L"OpenMutex success !!\n");
            CloseHandle(existing);
            return;
        }
        // The mutex is created unowned: the named object's existence marks the pop-up, not its
        // ownership.
        m_handle = CreateMutexW(nullptr, FALSE, name.c_str());
        if (m_handle == nullptr) {
            TraceWrite(scope, L"CreateMutex failed !!\n");
        } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
            // Another pop-up made it between the two calls.
            TraceWrite(scope, L"OpenMutex success !!\n");
            CloseHandle(m_handle);
            m_handle = nullptr;
        }
    }
    ~PopupMutex() {
        if (m_handle != nullptr) {
            // The named mutex goes away once its last handle is closed, which lets the next pop-up
            // for this ink run.
            ReleaseMutex(m_handle);
            CloseHandle(m_handle);
        }
    }
    PopupMutex(const PopupMutex&) = delete;
    PopupMutex& operator=(const PopupMutex&) = delete;
    bool Held() const { return m_handle != nullptr; }

  private:
    HANDLE m_handle = nullptr;
};

// The driver data file: the driver's "Profile", else the install-data value named by the model
// under the model's own Profile key, else under the Profile key itself.
std::wstring DataFileOf(const PackagePopupRequest& request, const std::wstring& modelId) {
    // Example: for model M with no driver Profile, the value M under the Profile key's M sub-key
    // is tried, then the value M of the Profile key itself.
    const std::wstring driverKey = ZelDriverKey(request.driverName);
    std::wstring profile = GetPrivateRegString(request.printerName, driverKey, L"Profile");
    // A driver Profile is taken as it is; with no model there is nothing else to try, so the empty
    // text is returned.
    if (!profile.empty() || modelId.empty()) return profile;
    profile = GetPrivateRegString(request.printerName, std::wstring(kProfileKey) + L"\\" + modelId,
                                  modelId);
    if (!profile.empty()) return profile;
    return GetPrivateRegString(request.printerName, kProfileKey, modelId);
}

std::wstring ProfileText(const std::wstring& section, const wchar_t* key,
                         const std::wstring& dataFile) {
    // The text is cut to MAX_PATH - 1 characters; a missing entry gives the empty default.
    wchar_t text[MAX_PATH] = {};
    GetPrivateProfileStringW(section.c_str(), key, L"", text, MAX_PATH, dataFile.c_str());
    return text;
}

bool HasResource(HINSTANCE module, WORD id, WORD type) {
    return FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type)) != nullptr;
}

}  // namespace

int CallPackagePopUp(const PackagePopupRequest& request) {
    TraceScope scope(L"CallPackagePopUp");
    TraceWrite(scope,
               L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, "
               L"InkNo : %ls, InkStatus : %ls\n",
               request.printerName.c_str(), request.driverName.c_str(), request.portName.c_str(),
               request.modelId.c_str(), request.inkNumber.c_str(), request.inkStatus.c_str());
    // All six texts must be non-empty. The check comes after the trace, so a bad call is still
    // recorded.
    for (const std::wstring* text : {&request.printerName, &request.driverName, &request.portName,
                                     &request.modelId, &request.inkNumber, &request.inkStatus}) {
        if (text->empty()) {
            TraceWrite(scope, L"Error : an argument is empty\n");
            return 0;
        }
    }
    // The redirect stays in place for the whole call; a result of -1 marks a failed start.
    RegistryRedirectScope redirect(kRedirectByDriver, request.driverName);
    if (redirect.Result() == -1) {
        TraceWrite(scope, L"Error : BeginRegistryRedirect\n");
        return 0;
    }

    PackagePopupSetup setup;
    setup.request = request;
    bool network = false;
    bool created = false;
    // Finds the user's registry key for this printer, port and model; an empty key name means it
    // was not found.
    GetCurrentUserKey(request.printerName, request.portName, request.modelId, &network,
                      &setup.printerKey, &created);
    if (setup.printerKey.empty()) {
        TraceWrite(scope, L"Error : no printer key\n");
        return 0;
    }
    {
        // IC_JP is opened in its own block, so it is closed before the pop-up runs. The key must
        // exist, and Disable=1 turns pop-ups off.
        const RegistryKey inkMonitor(HKEY_CURRENT_USER, setup.printerKey + L"\\IC_JP", false,
                                     KEY_READ);
        if (!inkMonitor.IsOpen()) {
            TraceWrite(scope, L"Error : IC_JP does not open\n");
            return 0;
        }
        if (inkMonitor.QueryDword(L"Disable", 0) == 1) {
            TraceWrite(scope, L"Disable = 1\n");
            return 0;
        }
    }
    // The mutex name comes from the printer and the ink, so pop-ups for other inks of the same
    // printer can still show.
    const PopupMutex mutex(PackagePopupMutexName(request.printerName, request.inkNumber));
    if (!mutex.Held()) return 0;

    const std::wstring driverKey = ZelDriverKey(request.driverName);
    // The model is read from the driver key, not taken from the request; this value picks the data
    // file and the sections read from it.
    const std::wstring modelId = GetPrivateRegString(request.printerName, driverKey, L"ModelID");
    const std::wstring dataFile = DataFileOf(request, modelId);
    const std::wstring installPath =
        GetPrivateRegString(request.printerName, driverKey, L"InstallPath");
    if (installPath.empty() || modelId.empty() || dataFile.empty()) {
        TraceWrite(scope, L"Error : InstallPath, ModelID or Profile missing\n");
        return 0;
    }
    wchar_t section[MAX_PATH] = {};
    DWORD sectionSize = MAX_PATH;
    // A non-zero answer means failure; on success, section holds the name of the data file's
    // language section.
    if (SelectLanguageSection(dataFile.c_str(), section, &sectionSize) != 0) {
        TraceWrite(scope, L"Error : no language section\n");
        return 0;
    }
    // RESDLL comes from the language section and BMPDLL from the model's section; both are file
    // names joined to the install path.
    const std::wstring resourceName = ProfileText(section, L"RESDLL", dataFile);
    // An empty RESDLL value is passed as an empty path, not as the bare install folder.
    const OutsideLibrary resources(resourceName.empty() ? std::wstring()
                                                        : installPath + L"\\" + resourceName);
    if (resources.Get() == nullptr) {
        TraceWrite(scope, L"Error : the resource library does not load\n");
        return 0;
    }
    const std::wstring bitmapName = ProfileText(modelId, L"BMPDLL", dataFile);
    const OutsideLibrary bitmaps(bitmapName.empty() ? std::wstring()
                                                    : installPath + L"\\" + bitmapName);
    if (bitmaps.Get() == nullptr) {
        TraceWrite(scope, L"Error : the bitmap library does not load\n");
        return 0;
    }
    setup.resources = resources.Get();
    setup.bitmaps = bitmaps.Get();

    const std::wstring siteNumber = GetShopSiteNo(modelId, dataFile);
    const std::wstring addressPattern =
        LoadResourceString(resources.Get(), package_text::kShopAddress);
    // Version 2 needs a site number, the shop-address text, and two resources in the resource
    // library: the second template (type 5, dialog) and the ink picture table (type 10, raw data).
    const bool second = !siteNumber.empty() && !addressPattern.empty() &&
                        HasResource(resources.Get(), kSecondPopupTemplate, 5) &&
                        HasResource(resources.Get(), kInkPictureTable, 10);
    TraceWrite(scope, L"version %d\n", second ? 2 : 1);
    INT_PTR result = 0;
    if (second) {
        // Run blocks until the pop-up ends. The libraries it draws from stay loaded because they
        // are released only when this call returns.
        CMainFrame2 popup(setup, siteNumber, addressPattern);
        result = popup.Run();
    } else {
        CMainFrame popup(setup);
        result = popup.Run();
    }
    TraceWrite(scope, L"pop-up ended : %d\n", static_cast<int>(result));
    // The pop-up's INT_PTR result is narrowed to int.
    return static_cast<int>(result);
}

}  // namespace zel
