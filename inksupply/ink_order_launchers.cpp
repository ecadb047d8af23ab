/*
 * Provides the status window's ink supply services by forwarding each call to the ink-order and
 * ink monitor functions. InkSupplyServices returns the one object that serves the whole process.
 * Only OpenBuyNowUrl does work of its own: it assembles the shop request from the process's
 * resources and the printer's data file.
 */
#include "inksupply/ink_order_launchers.h"

#include "foundation/driver_data_file.h"
#include "inksupply/buy_now_url.h"
#include "inksupply/ink_monitor_launcher.h"
#include "inksupply/ink_order.h"
#include "inksupply/ink_order_settings.h"
#include "window/dialog_base.h"

namespace zel {
namespace {

class InkSupplyServicesImpl : public InkSupplyLaunchers {
  public:
    void PopupInkOrder(const InkSupplyPrinter& printer, const StatusRecord& record) override {
        zel::PopupInkOrder(printer, record);
    }
    void InkMonitorExec(const InkSupplyPrinter& printer, const wchar_t* kind,
                        int inkIndex) override {
        zel::InkMonitorExec(printer, kind, inkIndex);
    }
    bool InkOrderEnabled(const InkSupplyPrinter& printer) override {
        // Builds a CInkOrder for the printer on each call; nothing is cached.
        return CInkOrder(printer).Enabled();
    }
    std::wstring BuyInkCaption(const InkSupplyPrinter& printer) override {
        return ReadInkOrderText(printer.driverName, L"Custom_BtnWhereToBuy");
    }
    void OpenBuyNowUrl(HWND owner, const InkSupplyPrinter& printer,
                       const std::wstring& query) override {
        BuyNowSource source;
        source.resources = ProcessResourceInstance();
        source.driverName = printer.driverName;
        source.modelId = printer.modelId;
        // A printer with no data file path passes an empty path instead of failing.
        source.dataFile = GetProfilePath(printer.driverName, printer.modelId, printer.printerName)
                              .value_or(std::wstring());
        OpenBuyNowURL(owner, source, query);
    }
};

InkSupplyServicesImpl g_services;

}  // namespace

InkSupplyLaunchers& InkSupplyServices() { return g_services; }

}  // namespace zel
