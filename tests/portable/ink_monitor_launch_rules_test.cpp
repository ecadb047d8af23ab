/*
 * Checks the rules used when the ink monitor is launched. It covers the mutex name built from a
 * printer name and a two-digit index, and whether a notice of a given kind is due from the stored
 * Popup and IsPopup values. It also covers the option text built from an InkMonitorRequest.
 * Request gives one valid request, which the option-text tests copy and then break in a single
 * field.
 */
#include "inksupply/ink_monitor_launch_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel {
namespace {

TEST(InkMonitorLaunchRules, TheMutexNameTurnsEveryBackslashIntoASlash) {
    // Index 3 is written as "03". Indexes 100 and -1 have no two-digit form, so the name comes
    // back empty rather than longer or signed.
    EXPECT_EQ(InkMonitorMutexName(L"\\\\server\\ZJ5000", 3), L"//server/ZJ500003");
    EXPECT_EQ(InkMonitorMutexName(L"KAVRO ZJ5000 series", 12), L"KAVRO ZJ5000 series12");
    EXPECT_EQ(InkMonitorMutexName(L"P", 100), L"") << "no two-digit form";
    EXPECT_EQ(InkMonitorMutexName(L"P", -1), L"");
}

// Stored "Popup" and "IsPopup" against the kind of notice.
TEST(InkMonitorLaunchRules, ANoticeIsDueOncePerKindUntilTheInkIsReplaced) {
    // Kind L is due only while Popup is 0, and kind E while Popup is 0 or 1. Any other kind,
    // including an empty one or a lowercase e, is due whatever Popup holds. A nonzero IsPopup
    // stops every kind in the table.
    struct Case {
        const wchar_t* kind;
        unsigned long popup;
        unsigned long isPopup;
        bool due;
    } cases[] = {
        {L"L", 0, 0, true}, {L"L", 1, 0, false}, {L"L", 2, 0, false}, {L"E", 0, 0, true},
        {L"E", 1, 0, true}, {L"E", 2, 0, false}, {L"L", 0, 1, false}, {L"E", 0, 1, false},
        {L"", 2, 0, true},  {L"X", 2, 0, true},  {L"X", 0, 1, false}, {L"e", 2, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInkMonitorNoticeDue(c.kind, c.popup, c.isPopup), c.due)
            << c.kind << " popup " << c.popup << " isPopup " << c.isPopup;
    }
    // This is the value to store once a notice is shown: L gets kLowNoticeShown, while E and X
    // both get kOtherNoticeShown.
    EXPECT_EQ(PopupAfterNotice(L"L"), kLowNoticeShown);
    EXPECT_EQ(PopupAfterNotice(L"E"), kOtherNoticeShown);
    EXPECT_EQ(PopupAfterNotice(L"X"), kOtherNoticeShown);
}

InkMonitorRequest Request() {
    InkMonitorRequest request;
    request.printerName = L"\\\\server\\ZJ5000";
    request.driverName = L"KAVRO ZJ5000 series";
    request.portName = L"USB001";
    request.modelId = L"ZJ5000";
    request.kind = L"L";
    request.inkIndex = 4;
    return request;
}

// The first line has no leading space and every later line has one. Only /PS and /X put a space
// before the opening quote, and inkIndex 4 becomes "04".
TEST(InkMonitorLaunchRules, TheOptionTextHasOneLinePerOptionInItsOrder) {
    EXPECT_EQ(InkMonitorOptionText(Request()),
              L"/PPOP\n /p\"\\\\server\\ZJ5000\"\n /d\"KAVRO ZJ5000 series\"\n /o\"USB001\"\n"
              L" /m\"ZJ5000\"\n /PS \"L\"\n /X \"04\"\n");
}

// A quote or a line break in a name would end its value and start options of its own.
TEST(InkMonitorLaunchRules, NoOptionTextForAnEmptyOrUnwritableValue) {
    // Each of the seven copies breaks one field: three are emptied, two get a quote or a line
    // break inside a value, and two get an index outside 0 to 99.
    std::vector<InkMonitorRequest> refused(7, Request());
    refused[0].printerName.clear();
    refused[1].modelId.clear();
    refused[2].kind.clear();
    refused[3].portName = L"USB001\" /PS \"E";
    refused[4].driverName = L"KAVRO\n /X \"05";
    refused[5].inkIndex = 100;
    refused[6].inkIndex = -1;
    for (const InkMonitorRequest& request : refused) {
        EXPECT_FALSE(InkMonitorOptionText(request).has_value())
            << request.portName.size() << " " << request.inkIndex;
    }
}

}  // namespace
}  // namespace zel
