#include "foundation/sound_player.h"

#include <mmsystem.h>

#include <atomic>

namespace zel {
namespace {

class WindowsSoundPlayer : public SoundPlayer {
  public:
    bool PlayResource(HMODULE module, UINT resourceNumber) override {
        return PlaySoundW(MAKEINTRESOURCEW(resourceNumber), module,
                          SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC) != FALSE;
    }
    void Stop() override { PlaySoundW(nullptr, nullptr, SND_PURGE); }
};

WindowsSoundPlayer g_windows;
std::atomic<SoundPlayer*> g_standIn{nullptr};

}  // namespace

SoundPlayer& CurrentSoundPlayer() {
    SoundPlayer* standIn = g_standIn;
    return standIn != nullptr ? *standIn : g_windows;
}

void SetSoundPlayerForTests(SoundPlayer* standIn) { g_standIn = standIn; }

}  // namespace zel
