// The version information dialog (template 104) that the status window's system menu opens: the
// versions of the driver's data, the host program, this library and the bidirectional library.
#pragma once

#include <windows.h>

#include <string>

#include "window/dialog_base.h"

namespace zel {

// Where the dialog finds the versions it shows.
struct VersionSources {
    std::wstring driverName;
    std::wstring modelId;       // the data file's section
    std::wstring dataFile;      // the driver data file ("KVWVER")
    std::wstring printerName;   // the printer whose install data names the host program
    std::wstring bdApiLibrary;  // the driver's bidirectional library; empty: "BDAPI.DLL"
};

// The texts the dialog shows, by control; a hidden control's text is empty.
struct VersionTexts {
    std::wstring dataFileLine;  // 1042
    std::wstring hostLine;      // 1043
    std::wstring monitorLine;   // 1044
    bool bidiShown = false;
    std::wstring bidiLine;  // 1045
    bool extraShown = false;
    std::wstring extraLine;  // 1047, beside the label 1046
};

// The file version ("a.b.c.d") of a file's version resource; empty when it has none.
std::wstring ReadFileVersion(const std::wstring& path);

// Collects the versions; labels are the texts the template gives the controls.
VersionTexts CollectVersionTexts(const VersionSources& sources, const std::wstring& hostLabel,
                                 const std::wstring& monitorLabel, const std::wstring& bidiLabel);

class CVersionDialog : public CDialogBase {
  public:
    static constexpr WORD kTemplateId = 104;

    CVersionDialog(HINSTANCE resources, HWND owner, VersionSources sources);

  protected:
    INT_PTR WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  private:
    void ShowTexts();

    VersionSources m_sources;
};

}  // namespace zel
