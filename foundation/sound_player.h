// Playing the status sounds: a sound leaves the process (and Wine answers success even for a
// missing one), so tests put a stand-in here that records what would be played.
#pragma once

#include <windows.h>

namespace zel {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Starts the WAVE resource with this number from the module without waiting for it, without
    // the default sound when it is missing and without interrupting a sound already playing
    // (SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC). True when it started.
    virtual bool PlayResource(HMODULE module, UINT resourceNumber) = 0;
    // Stops any sound this process started (SND_PURGE).
    virtual void Stop() = 0;
};

// Windows' sound player, or the stand-in a test installed.
SoundPlayer& CurrentSoundPlayer();
// nullptr goes back to Windows. The stand-in must outlive its use.
void SetSoundPlayerForTests(SoundPlayer* standIn);

}  // namespace zel
