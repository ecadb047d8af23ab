/*
 * Copies the six names that status conversion and channels need out of the printer-information
 * holder into a MonitoredPrinter value.
 */
#include "api/monitored_printer.h"

namespace zel {

MonitoredPrinter MonitoredPrinterOf(const CBaseInfo& info) {
    MonitoredPrinter printer;
    printer.printerName = info.PrinterName();
    printer.portName = info.PortName();
    printer.driverName = info.DriverName();
    printer.utilityDllName = info.UtilityDllName();
    printer.resourceName = info.ResourceName();
    printer.bdApiLibrary = info.BdApiLibrary();
    return printer;
}

}  // namespace zel
