// The trace log and the tray program's line log, written to the real files under Wine.
#include "foundation/trace.h"
#include "foundation/tray_log.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/wine/kit_fixture.h"

namespace zel {
namespace {

// Opens the key under HKEY_CURRENT_USER, creating it if needed, then writes the DWORD when a
// setting is given or deletes the value when it is null; a failed create ends the calling test,
// since ASSERT_EQ returns from this helper.
void SetSwitch(const wchar_t* key, const wchar_t* value, const DWORD* setting) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    if (setting != nullptr) {
        RegSetValueExW(opened, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(setting),
                       sizeof(*setting));
    } else {
        RegDeleteValueW(opened, value);
    }
    RegCloseKey(opened);
}

// Keeps everything before the last backslash, so two calls give the grandparent: "C:\a\b\x.log"
// gives "C:\a\b" and then "C:\a".
std::wstring LogFolder(const std::wstring& file) { return file.substr(0, file.rfind(L'\\')); }

class TraceLog : public ::testing::Test {
  protected:
    void SetUp() override {
        m_path = TraceLogPath();
        // Each test starts without the file, so Text() reads only what that test wrote.
        DeleteFileW(m_path.c_str());
    }
    void TearDown() override {
        // The switch is removed and reloaded, so a test that turned tracing on leaves it off for
        // the tests after it.
        SetSwitch(L"Software\\Kavro\\ZEL3", L"log", nullptr);
        ReloadTraceSwitch();
        DeleteFileW(m_path.c_str());
    }
    void SwitchOn() {
        const DWORD on = 1;
        SetSwitch(L"Software\\Kavro\\ZEL3", L"log", &on);
        // The reload comes before the check, so IsTraceOn reflects the value just written.
        ReloadTraceSwitch();
        ASSERT_TRUE(IsTraceOn());
    }
    // The file's UTF-16 text after its byte-order mark.
    std::wstring Text() {
        const std::string bytes = zeltest::ReadFileBytes(m_path);
        // A missing or near-empty file has no byte-order mark and gives empty text.
        if (bytes.size() < 2) return std::wstring();
        // FF FE is the little-endian UTF-16 mark.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        // Each pair of bytes is one wchar_t; an odd trailing byte is dropped by the division.
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2),
                            (bytes.size() - 2) / 2);
    }

    std::wstring m_path;
};

TEST_F(TraceLog, OffByDefaultAndThenTouchesNoFile) {
    SetSwitch(L"Software\\Kavro\\ZEL3", L"log", nullptr);
    ReloadTraceSwitch();
    EXPECT_FALSE(IsTraceOn());
    // The grandparent is made before the parent, so the folder exists and only the off switch can
    // keep the file from appearing.
    CreateDirectoryW(LogFolder(LogFolder(m_path)).c_str(), nullptr);
    CreateDirectoryW(LogFolder(m_path).c_str(), nullptr);
    {
        TraceScope scope(L"Quiet::Scope");
        TraceWrite(scope, L"nothing %d\n", 1);
    }
    EXPECT_EQ(GetFileAttributesW(m_path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TraceLog, ScopesIndentNestedLinesAndDumpsAreHex) {
    CreateDirectoryW(LogFolder(LogFolder(m_path)).c_str(), nullptr);
    CreateDirectoryW(LogFolder(m_path).c_str(), nullptr);
    SwitchOn();
    {
        TraceScope outer(L"COuter::Run");
        TraceWrite(outer, L"value = %d, name = %ls\n", 7, L"ZJ");
        {
            // An unnamed scope writes the blank and "---" lines but no name line, one level deeper
            // than the outer scope.
            TraceScope inner;
            const unsigned char reply[] = {0x40, 0x42, 0x0A};
            TraceDump(inner, reply, 3, L"Binary Status Reply:");
            // A zero-length dump adds no line, as the expected text shows only one dump.
            TraceDump(inner, reply, 0, L"Binary Status Reply:");
        }
        TraceWrite(outer, L"back\n");
    }
    const std::wstring text = Text();
    // Each line: "PPPP;TTTT;MMMMM:SS.mmm; " (24 characters), the indentation, then the text.
    std::wstring bodies;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(L'\n', start);
        ASSERT_NE(end, std::wstring::npos) << "every line ends with a line feed";
        const std::wstring line = text.substr(start, end - start);
        // Character 4 is the semicolon after the four-character field.
        ASSERT_GE(line.size(), 24u);
        EXPECT_EQ(line[4], L';');
        EXPECT_EQ(line.find(L'\r'), std::wstring::npos);
        // The bodies are joined with "|" so the whole order, blank lines included, is checked at
        // once.
        bodies += line.substr(24) + L"|";
        start = end + 1;
    }
    EXPECT_EQ(bodies,
              L"|---|COuter::Run|  value = 7, name = ZJ|  |  ---|"
              L"    Binary Status Reply:40 42 0A|  back|");
}

TEST_F(TraceLog, OutsideTextIsEscapedAndEveryLineCarriesThePrefix) {
    CreateDirectoryW(LogFolder(LogFolder(m_path)).c_str(), nullptr);
    CreateDirectoryW(LogFolder(m_path).c_str(), nullptr);
    SwitchOn();
    {
        TraceScope scope(L"CReply::Trace");
        // The argument's CR, LF and form feed come out as the escapes \r, \n and \x0C, so outside
        // text cannot break a line.
        TraceWrite(scope, L"reply = %hs\n", "@BDC ST\r\nST:04;\r\n\x0C");
        // A line feed inside the format string starts a new line, and that line gets its own
        // prefix and indentation.
        TraceWrite(scope, L"Printer = %ls\nPort = %ls\n", L"ZJ\rX", L"USB001");
        // Text with no line feed still ends in one, which the loop below checks.
        TraceWrite(scope, L"no line feed");
    }
    const std::wstring text = Text();
    EXPECT_EQ(text.find(L'\r'), std::wstring::npos);
    std::wstring bodies;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(L'\n', start);
        ASSERT_NE(end, std::wstring::npos) << "every line ends with a line feed";
        const std::wstring line = text.substr(start, end - start);
        ASSERT_GE(line.size(), 24u) << "every line carries the prefix";
        // Positions 4, 9, 15, 18 and 22-23 are the separators of the 24-character prefix.
        EXPECT_EQ(line.substr(4, 1) + line.substr(9, 1) + line.substr(15, 1) + line.substr(18, 1) +
                      line.substr(22, 2),
                  L";;:.; ")
            << line;
        bodies += line.substr(24) + L"|";
        start = end + 1;
    }
    EXPECT_EQ(bodies,
              L"|---|CReply::Trace|  reply = @BDC ST\\r\\nST:04;\\r\\n\\x0C|  Printer = ZJ\\rX|"
              L"  Port = USB001|  no line feed|");
}

TEST_F(TraceLog, WritesNothingWhenTheFolderIsMissing) {
    SwitchOn();
    // When the folder holds other files it stays, and the test is skipped rather than failed.
    RemoveDirectoryW(LogFolder(m_path).c_str());  // only succeeds when empty
    if (GetFileAttributesW(LogFolder(m_path).c_str()) != INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "the log folder holds other files";
    }
    { TraceScope scope(L"Lost::Lines"); }
    EXPECT_EQ(GetFileAttributesW(m_path.c_str()), INVALID_FILE_ATTRIBUTES);
    // The trace creates neither the file nor its folder.
    EXPECT_EQ(GetFileAttributesW(LogFolder(m_path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(TrayLogFile, AppendsNarrowLinesWhenSwitchedOn) {
    TrayLog log;
    const DWORD on = 1;
    // Registry key names ignore case, so this upper-case path names the same key as the trace
    // switch's.
    SetSwitch(L"SOFTWARE\\KAVRO\\ZEL3", L"ZL_IC", &on);
    log.Start();
    ASSERT_TRUE(log.IsOn());
    CreateDirectoryW(LogFolder(LogFolder(log.Path())).c_str(), nullptr);
    CreateDirectoryW(LogFolder(log.Path()).c_str(), nullptr);
    DeleteFileW(log.Path().c_str());
    log.Line("***** LOG START ******");
    // Two arguments become "name : value", as the expected text shows.
    log.Line("printer", "KAVRO ZJ5000 series");
    // The integer is written in decimal, sign included.
    log.Line("result", -3);
    log.Line(L"CTrayIconApp::InitInstance");
    const std::string text = zeltest::ReadFileBytes(log.Path());
    DeleteFileW(log.Path().c_str());
    // The switch is removed before the parsing below, so a failing ASSERT there cannot leave it
    // set.
    SetSwitch(L"SOFTWARE\\KAVRO\\ZEL3", L"ZL_IC", nullptr);

    std::string bodies;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "text-stream lines end in CR LF";
        const std::string line = text.substr(start, end - start);
        // The prefix has 19 characters, without the second field the trace log has.
        ASSERT_GE(line.size(), 19u);  // "PPPP;MMMMM:SS.mmm; "
        EXPECT_EQ(line[4], ';');
        bodies += line.substr(19) + "|";
        start = end + 2;
    }
    EXPECT_EQ(bodies,
              "***** LOG START ******|printer : KAVRO ZJ5000 series|result : -3|"
              "CTrayIconApp::InitInstance|");

    SetSwitch(L"SOFTWARE\\KAVRO\\ZEL3", L"ZL_IC", nullptr);
    TrayLog off;
    off.Start();
    // A new TrayLog started after the switch is removed reports off.
    EXPECT_FALSE(off.IsOn());
    off.Line("not written");
    // The file was deleted above, so it is absent only if this Line wrote nothing.
    EXPECT_EQ(GetFileAttributesW(off.Path().c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace zel
