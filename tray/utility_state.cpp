/*
 * Gives the tray window an extensions object with no utility calls and no menu items. Nothing runs
 * and nothing is added, and every command, draw and measure request is left to the window.
 */
#include "tray/utility_state.h"

namespace zel {
namespace {

// No utility calls and no extension items.
class NoTrayExtensions : public TrayExtensions {
  public:
    bool IsUtilityRunning() override { return false; }
    void WaitForUtilityEnd() override {}
    void AddExMenu(HMENU, HMODULE, HMODULE) override {}
    bool OnCommand(UINT) override { return false; }
    bool OnDrawItem(DRAWITEMSTRUCT*) override { return false; }
    bool OnMeasureItem(MEASUREITEMSTRUCT*) override { return false; }
};

}  // namespace

std::unique_ptr<TrayExtensions> CreateTrayExtensions(const TrayPrinter&) {
    return std::make_unique<NoTrayExtensions>();
}

}  // namespace zel
