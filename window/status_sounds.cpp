/*
 * Picks the module that sounds are played from, then plays and stops them. Open sets m_module to
 * the model's sound library or to the resource library. Play starts a sound resource from m_module
 * and notes that one was started. Stop and the destructor stop only what this object started.
 */
#include "window/status_sounds.h"

#include "foundation/driver_data_file.h"
#include "foundation/sound_player.h"
#include "foundation/trace.h"

namespace zel {

CStatusSounds::~CStatusSounds() {
    Stop();
    if (m_loaded != nullptr) FreeLibrary(m_loaded);
}

bool CStatusSounds::Open(const std::wstring& dataFile, const std::wstring& installFolder,
                         HINSTANCE resources) {
    TraceScope scope(L"CStatusSounds::Open");
    wchar_t name[MAX_PATH] = {};
    if (dataFile.empty() ||
        ReadLanguageValue(L"WAVRES", dataFile.c_str(), name, sizeof(name)) != 0) {
        name[0] = L'\0';
    }
    if (name[0] != L'\0' && !installFolder.empty()) {
        std::wstring path = installFolder;
        // A folder without a trailing backslash gets one: "C:\Sounds" plus "a.dll" gives
        // "C:\Sounds\a.dll".
        if (path.back() != L'\\') path += L'\\';
        path += name;
        m_loaded = LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (m_loaded == nullptr) {
            // Older systems know only the plain data-file form.
            m_loaded = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        }
        TraceWrite(scope, L"WAVRES : %ls (%ls)\n", path.c_str(),
                   m_loaded != nullptr ? L"loaded" : L"not loaded");
    }
    // A sound library that is named but cannot be loaded leaves the window without sounds.
    if (name[0] == L'\0')
        m_module = resources;
    else
        m_module = m_loaded;
    return m_module != nullptr;
}

bool CStatusSounds::Play(UINT soundNumber) {
    if (m_module == nullptr) return false;
    const bool started = CurrentSoundPlayer().PlayResource(m_module, soundNumber);
    if (started) m_played = true;
    return started;
}

void CStatusSounds::Stop() {
    if (!m_played) return;
    CurrentSoundPlayer().Stop();
    m_played = false;
}

}  // namespace zel
