/*
 * Starts the tray program. InitInstance reads the command line and its parameter file, fills a
 * missing driver or port from the spooler, and redirects the registry for the driver when no
 * redirection exists yet. It then finds the model, checks the printer data, creates the main
 * window and asks it to start. RunTrayProgram starts the log once per process and runs the message
 * loop only when InitInstance succeeded. It destroys the window before it releases the registry
 * redirection.
 */
#include "tray/tray_app.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "foundation/command_line_parser.h"
#include "foundation/driver_values.h"
#include "foundation/parameter_file_reader.h"
#include "foundation/program_start.h"
#include "foundation/registry_redirect.h"
#include "foundation/spooler_info.h"
#include "foundation/tray_log.h"
#include "prefs/startup_entry.h"
#include "prefs/tray_entry_names.h"
#include "tray/main_frame.h"

namespace zel {
namespace {

// This is the longest accepted model, printer, port or driver name in characters, so a
// 260-character field stops the start.
constexpr size_t kMaxField = 259;

// The window and what it holds for the life of the program.
struct TrayProgram {
    std::unique_ptr<RegistryRedirectScope> redirect;
    std::unique_ptr<MainFrame> frame;
};

bool InitInstance(const TrayLog& log, const std::wstring& commandLine, TrayProgram* program) {
    log.Line("CTrayIconApp::InitInstance");
    log.Line(L"CmdLine", commandLine.c_str());
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    CommandLineReading reading = ReadCommandLine(commandLine, ReadParameterFileBytes);
    CommandLineInfo& info = reading.info;
    // A parameter file read here is deleted at once unless the command line's efGiven flag keeps
    // it.
    if (reading.parameterFileRead && !info.efGiven) DeleteParameterFile(info.parameterFile);
    // Only with a printer name can the spooler fill a missing driver or port. A failed read leaves
    // them empty for the checks below.
    if (!info.printer.empty() && (info.driver.empty() || info.port.empty())) {
        if (const auto printer = ReadPrinterInfo(info.printer)) {
            if (info.driver.empty()) info.driver = printer->driverName;
            if (info.port.empty()) info.port = printer->portName;
        }
    }

    // Without a redirection already in place, one is made from the driver name. A missing driver
    // or a negative result ends the start.
    if (!IsRegistryRedirected()) {
        if (info.driver.empty()) return false;
        program->redirect = std::make_unique<RegistryRedirectScope>(kRedirectByDriver, info.driver);
        if (program->redirect->Result() < 0) return false;
    }
    if (info.model.empty() && !info.driver.empty())
        info.model = GetModelID(info.driver, info.printer);
    if (info.model.empty()) return false;

    log.Line(L"m_szPrinterName", info.printer.c_str());
    log.Line(L"m_szDriverName", info.driver.c_str());
    log.Line(L"m_szPortName", info.port.c_str());
    log.Line(L"m_szModelID", info.model.c_str());
    log.Line("m_fRemove", info.r ? 1 : 0);
    log.Line("m_fIconInstall", info.i ? 1 : 0);
    log.Line("m_IconFrom", info.iconFrom);

    // Starts from the machine's Run key wait 2 seconds. Other starts wait 0.1 seconds, plus 1.5
    // seconds when not removing and a window of the tray's class and title already exists.
    if (info.iconFrom == kIconFromMachineRunKey) {
        Sleep(2000);
    } else {
        Sleep(100);
        if (!info.r && FindWindowW(kTrayWindowClass, kTrayWindowTitle) != nullptr) Sleep(1500);
    }
    // With a printer name, both driver and port are needed; without one, the port alone is enough.
    if (info.printer.empty() ? info.port.empty() : (info.driver.empty() || info.port.empty())) {
        log.Line("Printer data incomplete");
        return false;
    }
    for (const std::wstring* field : {&info.model, &info.printer, &info.port, &info.driver}) {
        if (field->size() > kMaxField) return false;
    }

    program->frame = std::make_unique<MainFrame>(log, info.printer, info.port, info.driver,
                                                 info.model, info.r, info.i);
    if (!program->frame->Create(GetModuleHandleW(nullptr))) {
        log.Line("Main window not created", static_cast<int>(GetLastError()));
        return false;
    }
    // Only kStartRun keeps the window, hidden, for the message loop. kStartRemoveIcon also clears
    // the printer's start-up entry and files, and any other result just destroys the frame.
    const int result = program->frame->StartUp();
    log.Line("MainFrame.StartUp() : Result", result);
    if (result == kStartRun) {
        ShowWindow(program->frame->Window(), SW_HIDE);
        UpdateWindow(program->frame->Window());
        return true;
    }
    if (result == kStartRemoveIcon) {
        // The file the Run entry names goes with it, also when this start did not come from it.
        if (!info.printer.empty()) DelOldIconRegFile(info.printer);
        DeleteStartupReg(info.printer, info.parameterFile);
        if (!info.parameterFile.empty()) DeleteParameterFile(info.parameterFile);
        program->frame->DisableIconReg();
    }
    // The frame is destroyed before returning false, so the caller has only the redirection left
    // to release.
    program->frame.reset();
    return false;
}

}  // namespace

int RunTrayProgram(const std::wstring& commandLine) {
    // The log is a function-local static, started once per process even when RunTrayProgram runs
    // again.
    static TrayLog log;
    static const bool started = (log.Start(), true);
    (void)started;
    log.Line("***** LOG START ******");
    int exitCode = 0;
    {
        TrayProgram program;
        if (InitInstance(log, commandLine, &program)) {
            MSG message{};
            BOOL got;
            // GetMessageW returns -1 on failure, which ends the loop with exit code 1. It returns
            // 0 for WM_QUIT, whose wParam becomes the exit code.
            while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            exitCode = got == 0 ? static_cast<int>(message.wParam) : 1;
        }
        // The window is destroyed while the registry redirection still holds, and the redirection
        // goes after it. The block ends before the closing log line.
        program.frame.reset();
        program.redirect.reset();
    }
    log.Line("***** LOG END ******");
    return exitCode;
}

}  // namespace zel
