#include "window/ink_supply_launchers.h"

#include <atomic>

namespace zel {
namespace {

// Before the ink supply services are registered: nothing is offered or started.
class NoInkSupply : public InkSupplyLaunchers {
  public:
    void PopupInkOrder(const InkSupplyPrinter&, const StatusRecord&) override {}
    void InkMonitorExec(const InkSupplyPrinter&, const wchar_t*, int) override {}
    bool InkOrderEnabled(const InkSupplyPrinter&) override { return false; }
    std::wstring BuyInkCaption(const InkSupplyPrinter&) override { return std::wstring(); }
    void OpenBuyNowUrl(HWND, const InkSupplyPrinter&, const std::wstring&) override {}
};

NoInkSupply g_none;
std::atomic<InkSupplyLaunchers*> g_services{nullptr};
std::atomic<InkSupplyLaunchers*> g_standIn{nullptr};

}  // namespace

InkSupplyLaunchers& CurrentInkSupplyLaunchers() {
    InkSupplyLaunchers* standIn = g_standIn;
    if (standIn != nullptr) return *standIn;
    InkSupplyLaunchers* services = g_services;
    // Callers get a reference to g_none rather than null, so they never have to check.
    return services != nullptr ? *services : g_none;
}

void SetInkSupplyLaunchers(InkSupplyLaunchers* services) { g_services = services; }

void SetInkSupplyLaunchersForTests(InkSupplyLaunchers* standIn) { g_standIn = standIn; }

}  // namespace zel
