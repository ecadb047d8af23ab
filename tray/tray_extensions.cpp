/*
 * Supplies the tray window with the driver's extension menu and the printer's maintenance utility
 * calls. The printer data is copied at creation, and AddExMenu builds the ExtensionMenu from the
 * install data. Commands, drawing and measuring reach the menu only once it exists. A command in
 * the item range becomes a menu action, run against the utility call object.
 */
#include "tray/tray_extensions.h"

#include "foundation/spooler_info.h"
#include "tray/extension_menu.h"
#include "tray/maintenance_call.h"

namespace zel {
namespace {

// The driver's extra items from its install data, and the printer's maintenance utility calls.
class DriverTrayExtensions : public TrayExtensions {
  public:
    explicit DriverTrayExtensions(const TrayPrinter& printer)
        : m_printer(printer), m_utility(printer.printerName, printer.log) {}

    bool IsUtilityRunning() override { return m_utility.IsRunning(); }
    void WaitForUtilityEnd() override { m_utility.WaitForEnd(); }

    void AddExMenu(HMENU menu, HMODULE resources, HMODULE bitmaps, bool rightToLeft) override {
        // Each call replaces the menu built before, so the items always follow the latest pop-up
        // menu.
        m_menu = std::make_unique<ExtensionMenu>(
            InstallDataMenuSource(m_printer.printerName, m_printer.driverName, m_printer.modelId),
            m_printer.printerName, m_printer.driverName, m_printer.modelId, rightToLeft,
            m_printer.log);
        m_menu->AddExMenu(menu, *ModuleItemResources(resources, bitmaps));
    }

    bool OnCommand(UINT id) override {
        // Returns false before any menu was built, or for IDs outside 920 to 998, so the window
        // handles those itself.
        if (!m_menu || id < kFirstItem || id > kLastItem) return false;
        // The driver's programs get the printer's port as the spooler knows it now.
        std::wstring port = m_printer.portName;
        // Falls back to the stored port when there is no printer name or the spooler read fails.
        if (!m_printer.printerName.empty()) {
            if (const auto info = ReadPrinterInfo(m_printer.printerName)) port = info->portName;
        }
        RunMenuAction(m_menu->OnUniAux(static_cast<int>(id), port), m_printer.window, m_utility);
        return true;
    }

    bool OnDrawItem(DRAWITEMSTRUCT* item) override { return m_menu && m_menu->OnDrawItem(item); }
    bool OnMeasureItem(MEASUREITEMSTRUCT* item) override {
        return m_menu && m_menu->OnMeasureItem(m_printer.window, item);
    }

  private:
    static constexpr UINT kFirstItem = 920;
    static constexpr UINT kLastItem = 998;

    TrayPrinter m_printer;
    CUtyCall m_utility;
    std::unique_ptr<ExtensionMenu> m_menu;
};

}  // namespace

std::unique_ptr<TrayExtensions> CreateTrayExtensions(const TrayPrinter& printer) {
    return std::make_unique<DriverTrayExtensions>(printer);
}

}  // namespace zel
