#include "cartridge/print_time_check.h"

namespace zel {

// Until the check asks the printer, the job goes on.
int RunPrintTimeCartridgeCheck(const JobWaitRequest&) { return 1; }

}  // namespace zel
