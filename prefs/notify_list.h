// The preferences' notification list (control 200): one row per condition that can notify, with
// an on/off picture and the "on" or "off" text; a click on a row's picture or text, or the Space
// key, turns it over. The rows come from the resource library's item texts and the printer's
// "Notify" key, whose missing values take the model's defaults from the driver data file.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace zel {

class RegistryKey;

struct NotifyRow {
    int code = 0;            // the status number the row governs
    DWORD state = 0;         // 1 notify, 0 not
    std::wstring valueName;  // the code as three digits
    std::wstring text;
};

class CNotifyList {
  public:
    static constexpr UINT kItemCountText = 1000;
    static constexpr UINT kFirstColumnHeader = 1120;
    static constexpr UINT kSecondColumnHeader = 1121;
    static constexpr UINT kOnText = 1122;
    static constexpr UINT kOffText = 1123;
    static constexpr UINT kOnOffImages = 400;

    CNotifyList() = default;
    ~CNotifyList();
    CNotifyList(const CNotifyList&) = delete;
    CNotifyList& operator=(const CNotifyList&) = delete;

    // The list's columns, pictures and texts.
    void Attach(HWND list, HINSTANCE resources, HINSTANCE bitmaps);
    void Detach();

    // Reads the rows: each state from the printer's "Notify" key (created when missing), else
    // the model's "ITEM" + three digits, which is then stored. Without a key the rows start off
    // and nothing is stored.
    void Fill(const RegistryKey* printerKey, const std::wstring& dataFile,
              const std::wstring& modelId);
    // Every row from the model's defaults; nothing is stored.
    void SetDefaults(const std::wstring& dataFile, const std::wstring& modelId);
    // Writes every row's state under its value name in the key's "Notify" sub-key.
    bool Save(const RegistryKey& printerKey) const;

    // A click: turns the row over when it hit the row's picture or text.
    void OnClick(const NMITEMACTIVATE& click);
    // The Space key turns the selected rows over.
    void OnKeyDown(const NMLVKEYDOWN& key);

    const std::vector<NotifyRow>& Rows() const { return m_rows; }
    HWND Handle() const { return m_list; }

  private:
    void Insert(size_t row);
    void Show(size_t row);
    void Toggle(int item);
    NotifyRow* RowOfItem(int item);
    void SizeColumns();
    std::wstring Text(UINT id) const;

    HWND m_list = nullptr;
    HINSTANCE m_resources = nullptr;
    HINSTANCE m_bitmaps = nullptr;
    HIMAGELIST m_images = nullptr;
    std::wstring m_on;
    std::wstring m_off;
    std::vector<NotifyRow> m_rows;
};

}  // namespace zel
