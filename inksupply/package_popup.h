// The shop's ink package pop-up for one ink, as the ink monitor program asks for it: checked
// against the printer's choices and the pop-up already on screen, built from the driver's
// resource and bitmap libraries, shown until the user closes it.
#pragma once

#include "inksupply/package_popup_frame.h"

namespace zel {

// 0 when nothing was shown (a step failed: traced only), else what the pop-up ended with.
int CallPackagePopUp(const PackagePopupRequest& request);

}  // namespace zel
