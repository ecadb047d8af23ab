/*
 * Keeps the installed cartridge information launcher in an atomic pointer, which is null until one
 * is set.
 */
#include "window/cartridge_info_launcher.h"

#include <atomic>

namespace zel {
namespace {

std::atomic<CartridgeInfoLauncher*> g_launcher{nullptr};

}  // namespace

CartridgeInfoLauncher* CurrentCartridgeInfoLauncher() { return g_launcher; }

void SetCartridgeInfoLauncher(CartridgeInfoLauncher* launcher) { g_launcher = launcher; }

}  // namespace zel
