#include "window/ink_supply_launchers.h"

#include <atomic>

namespace zel {
namespace {

// The ink supply services are not part of the library yet: nothing is offered or started.
class NoInkSupply : public InkSupplyLaunchers {
  public:
    void PopupInkOrder(const InkSupplyPrinter&, const StatusRecord&) override {}
    void InkMonitorExec(const InkSupplyPrinter&, const wchar_t*, int) override {}
    bool InkOrderEnabled(const InkSupplyPrinter&) override { return false; }
    std::wstring BuyInkCaption(const InkSupplyPrinter&) override { return std::wstring(); }
    void OpenBuyNowUrl(HWND, const InkSupplyPrinter&, const std::wstring&) override {}
};

NoInkSupply g_none;
std::atomic<InkSupplyLaunchers*> g_standIn{nullptr};

}  // namespace

InkSupplyLaunchers& CurrentInkSupplyLaunchers() {
    InkSupplyLaunchers* standIn = g_standIn;
    return standIn != nullptr ? *standIn : g_none;
}

void SetInkSupplyLaunchersForTests(InkSupplyLaunchers* standIn) { g_standIn = standIn; }

}  // namespace zel
