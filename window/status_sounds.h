// The status window's sounds: the model's sound library (named by "WAVRES" in the language
// section of its data file, in the install folder) or, without one, the resource library. The
// library is loaded as data only: nothing of it runs. Sounds go through the process's sound
// player, which tests replace.
#pragma once

#include <windows.h>

#include <string>

namespace zel {

class CStatusSounds {
  public:
    CStatusSounds() = default;
    ~CStatusSounds();
    CStatusSounds(const CStatusSounds&) = delete;
    CStatusSounds& operator=(const CStatusSounds&) = delete;

    // False when neither the sound library nor the resource library is there: no sounds then.
    bool Open(const std::wstring& dataFile, const std::wstring& installFolder, HINSTANCE resources);
    HMODULE Module() const { return m_module; }
    // True when the sound started.
    bool Play(UINT soundNumber);
    // Stops a sound this object started.
    void Stop();

  private:
    HMODULE m_module = nullptr;
    HMODULE m_loaded = nullptr;  // the sound library, when this object loaded one
    bool m_played = false;
};

}  // namespace zel
