// The progress interface served by a print server's port monitor, in the shape the progress
// meter uses for the local library.
#pragma once

#include <memory>

#include "window/progress_interface.h"
#include "window/rpc/remote_progress_client.h"

namespace zel {

std::unique_ptr<ProgressInterface> AdaptRemoteProgressInterface(
    std::unique_ptr<RemoteProgressInterface> remote);

}  // namespace zel
