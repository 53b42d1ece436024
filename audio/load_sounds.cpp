// LoadSounds, the start-up step that reads the sound effects from the sounds folder through
// Win32 file handles (see audio_engine.h).
#include "audio/audio_engine.h"

#include <stdio.h>

#include <string>

#include "common/diagnostics.h"
#include "common/paths.h"

namespace {

// A wave file read through a Win32 handle; the handle stays the caller's.
class Win32WaveFile final : public WaveFile {
public:
    explicit Win32WaveFile(HANDLE handle) : handle_(handle), error_(0) {}

    bool SeekTo(std::uint64_t position) override {
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(position);
        return Check(SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN));
    }
    bool Read(void* destination, std::uint32_t count, std::uint32_t* got) override {
        DWORD read = 0;
        bool ok = Check(ReadFile(handle_, destination, count, &read, nullptr));
        *got = ok ? read : 0;
        return ok;
    }
    std::uint64_t Size() override {
        LARGE_INTEGER size;
        if (!Check(GetFileSizeEx(handle_, &size))) return 0;
        return static_cast<std::uint64_t>(size.QuadPart);
    }
    std::uint32_t LastError() override { return error_; }

private:
    bool Check(BOOL ok) {
        if (!ok) error_ = GetLastError();
        return ok != FALSE;
    }
    HANDLE handle_;
    std::uint32_t error_;
};

// Loads one effect; a file that cannot be opened or is refused leaves it silent, with the reason
// on the debug channel.
void LoadSoundFile(const SoundEffectFile& entry) {
    const char* path = JoinPath(g_soundsDir, entry.file);
    HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        char why[64];
        DWORD error = GetLastError();
        snprintf(why, sizeof why, "cannot open the file (error %lu%s)", static_cast<unsigned long>(error),
                 error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ": no such file" : "");
        ReportLoadFailure(path, why);
    } else {
        Win32WaveFile file(handle);
        std::string reason;
        if (!LoadWave(file, *entry.effect, &reason)) ReportLoadFailure(path, reason.c_str());
        CloseHandle(handle);
    }
    PrepareSoundEffect(*entry.effect, entry.volume);
}

}  // namespace

void LoadSounds() {
    g_voiceEngine = CurrentVoiceEngine();
    for (const SoundEffectFile& entry : kSoundEffectFiles) LoadSoundFile(entry);
}
