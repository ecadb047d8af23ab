// Per-driver lookups on top of the install data: values of the driver's key, its install folder
// and the files named there.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// "Software\KAVRO\ZEL3\Driver\" + driver name.
std::wstring ZelDriverKey(const std::wstring& driverName);

// A value of the driver's key, from the printer's install data when a printer is named, else from
// the driver's. False when the driver or model is empty, there is no value, or it does not fit a
// 260-character buffer.
bool GetDriverValue(const std::wstring& valueName, const std::wstring& driverName,
                    const std::wstring& modelId, const std::wstring& printerName,
                    std::wstring* value);

// The existing folder named by "InstallPath", with one trailing backslash; empty on failure.
std::wstring GetInstallPath(const std::wstring& driverName, const std::wstring& modelId,
                            const std::wstring& printerName);

// The existing file named by a value, else the default file in the install folder; empty when
// neither exists.
std::wstring GetDriverFilePath(const std::wstring& valueName, const std::wstring& defaultFile,
                               const std::wstring& driverName, const std::wstring& modelId,
                               const std::wstring& printerName);

// The install folder followed by "ZELSRV_NAME" (or "ZLSRV.EXE"); not checked.
std::wstring GetServicePath(const std::wstring& driverName, const std::wstring& modelId,
                            const std::wstring& printerName);

// "BDAPI_VERSION" of the driver; with a printer name the printer's driver and install data are
// used. 0 when there is none.
int32_t GetBdApiVersion(const std::wstring& driverName, const std::wstring& printerName);

// True when a directory search finds the path (file or folder).
bool PathExists(const std::wstring& path);

}  // namespace zel
