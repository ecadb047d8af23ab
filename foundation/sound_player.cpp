#include "foundation/sound_player.h"

#include <mmsystem.h>

#include <atomic>
#include <string>

namespace zel {
namespace {

using PlaySoundFn = BOOL(WINAPI*)(LPCWSTR, HMODULE, DWORD);

// The system's sound library is loaded the first time a sound plays, not with this library:
// callers that load this library for every status query never pay for it, and it stays loaded
// once a sound has played.
std::atomic<PlaySoundFn> g_playSound{nullptr};

PlaySoundFn PlaySoundEntry() {
    PlaySoundFn entry = g_playSound;
    if (entry != nullptr) return entry;
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\winmm.dll";
    HMODULE winmm = LoadLibraryW(path.c_str());
    if (winmm == nullptr) return nullptr;
    entry =
        reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(GetProcAddress(winmm, "PlaySoundW")));
    PlaySoundFn expected = nullptr;
    // Another thread may have loaded it meanwhile: its entry is the same, this load goes back.
    if (entry == nullptr || !g_playSound.compare_exchange_strong(expected, entry)) {
        FreeLibrary(winmm);
        return entry != nullptr ? expected : nullptr;
    }
    return entry;
}

class WindowsSoundPlayer : public SoundPlayer {
  public:
    bool PlayResource(HMODULE module, UINT resourceNumber) override {
        const PlaySoundFn play = PlaySoundEntry();
        return play != nullptr &&
               play(MAKEINTRESOURCEW(resourceNumber), module,
                    SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC) != FALSE;
    }
    void Stop() override {
        const PlaySoundFn play = g_playSound;  // nothing can be playing before the first sound
        if (play != nullptr) play(nullptr, nullptr, SND_PURGE);
    }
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
