// The monitoring preferences of one printer, run modally in the caller's thread: the page is
// chosen, shown, and on OK the tray icon's start-up entry and the tray program follow the choice.
#pragma once

#include <memory>

#include "prefs/preferences_dialog.h"

namespace zel {

// Results: 0 OK, 1 Cancel (also a second dialog for a printer that has one open), -3 any other
// end, -1 when the page could not be initialised.
int StatusMonitorSetting(const PreferenceNames& names);

// The page for the printer's model.
std::unique_ptr<CZelEnvDlg> MakePreferencesPage(const PreferenceNames& names);

// Initialises and shows a page, then registers the tray icon after OK; the result as above.
int RunPreferencesPage(CZelEnvDlg& page, const PreferenceNames& names);

}  // namespace zel
