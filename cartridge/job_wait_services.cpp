/*
 * Bundles the three job-wait answers into one JobWaitDialogs object held at file level.
 * InstallJobWaitServices hands that object to SetJobWaitDialogs. Each Run method builds its dialog
 * on the stack and returns that dialog's answer directly.
 */
#include "cartridge/job_wait_services.h"

#include "cartridge/job_wait_dialog.h"
#include "cartridge/print_time_check.h"

namespace zel {
namespace {

// Name kinds of the job-wait dialogs.
constexpr int kNameIsPrinter = 1;
constexpr int kNameIsPort = 2;

JobWaitServices g_services;

int NameKind(const JobWaitRequest& request) {
    // The printer name is passed either way; the kind (2 for a port, 1 for a printer) tells the
    // dialog how to read it.
    return request.nameIsPort ? kNameIsPort : kNameIsPrinter;
}

}  // namespace

int JobWaitServices::RunCartridgeCheck(const JobWaitRequest& request) {
    return RunPrintTimeCartridgeCheck(request);
}

int JobWaitServices::RunDoubleSided(const JobWaitRequest& request) {
    CDoubleSidesDlg dialog(request.modules, request.owner);
    return dialog.DoModal(request.reason, request.meter, NameKind(request), request.printerName,
                          request.jobId);
}

int JobWaitServices::RunScrapeReduction(const JobWaitRequest& request) {
    CScrapeDlg dialog(request.modules, request.owner);
    return dialog.DoModal(request.reason, request.meter, NameKind(request), request.printerName,
                          request.jobId);
}

// g_services lives for the whole process, so the pointer handed over stays valid.
void InstallJobWaitServices() { SetJobWaitDialogs(&g_services); }

}  // namespace zel
