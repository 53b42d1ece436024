// The system's XAudio2 engine (2.9 on Windows 10 and 11, 2.8 on Windows 8): its DLL loaded from
// the system folder, the engine made by the DLL's XAudio2Create, and the source voices of the
// sound effects on it (see audio_engine.h).
#include "audio/audio_engine.h"

#include <stdio.h>
#include <string.h>

XAudio28::IXAudio2* g_systemXAudio2 = nullptr;
XAudio28::IXAudio2MasteringVoice* g_systemMasteringVoice = nullptr;
SystemXAudio2VoiceEngine g_systemXAudio2Voices;

HRESULT CreateSystemXAudio2(const char* dll, XAudio28::IXAudio2** engine, char* why, size_t size) {
    // The full path in the system folder (on 64-bit Windows a 32-bit program's System32 is
    // SysWOW64, which the system maps by itself). LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's
    // own dependencies come from its folder too; unlike LOAD_LIBRARY_SEARCH_SYSTEM32 it needs no
    // update on Windows 7.
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + 1 + strlen(dll) >= MAX_PATH) {
        snprintf(why, size, "the system folder is unknown (error %lu)", GetLastError());
        return E_FAIL;
    }
    snprintf(path + length, MAX_PATH - length, "\\%s", dll);
    HMODULE loaded = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!loaded) {
        DWORD error = GetLastError();
        snprintf(why, size, "%s cannot be loaded (error %lu)", path, error);
        return HRESULT_FROM_WIN32(error);
    }
    XAudio28::XAudio2CreateFunction create = reinterpret_cast<XAudio28::XAudio2CreateFunction>(
        reinterpret_cast<void*>(GetProcAddress(loaded, "XAudio2Create")));
    if (!create) {
        snprintf(why, size, "%s has no XAudio2Create", path);
        FreeLibrary(loaded);
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    }
    XAudio28::IXAudio2* created = nullptr;
    HRESULT result = create(&created, 0, XAudio28::XAUDIO2_DEFAULT_PROCESSOR);
    // Once XAudio2Create has run, the DLL stays loaded until the process ends, made or not: an
    // engine may outlive ReleaseAudio (the shutdown audit of builds with asserts holds a
    // reference of its own until after it), and the engine's helpers (Wine's starts Media
    // Foundation's work queues) may still be ending; unloading the code under either killed
    // the game at exit.
    if (FAILED(result) || !created) {
        snprintf(why, size, "XAudio2Create of %s failed (0x%08lX)", path, static_cast<unsigned long>(result));
        return FAILED(result) ? result : E_POINTER;
    }
    *engine = created;
    return result;
}

static XAudio28::IXAudio2SourceVoice* SystemVoice(IXAudio2SourceVoice* voice) {
    return reinterpret_cast<XAudio28::IXAudio2SourceVoice*>(voice);
}

IXAudio2SourceVoice* SystemXAudio2VoiceEngine::Prepare(const SoundEffect& effect) {
    if (!g_systemXAudio2 || !g_systemMasteringVoice) return nullptr;
    XAudio28::IXAudio2SourceVoice* voice = nullptr;
    HRESULT result = g_systemXAudio2->CreateSourceVoice(
        &voice, reinterpret_cast<const WAVEFORMATEX*>(&effect.format), 0, kMaxFrequencyRatio, nullptr, nullptr,
        nullptr);
    if (FAILED(result) || !voice) return nullptr;
    voice->SetVolume(effect.volume, XAUDIO2_COMMIT_NOW);
    if (FAILED(voice->SubmitSourceBuffer(&effect.buffer, nullptr))) {
        voice->DestroyVoice();
        return nullptr;
    }
    return reinterpret_cast<IXAudio2SourceVoice*>(voice);
}

void SystemXAudio2VoiceEngine::Start(IXAudio2SourceVoice* voice) {
    SystemVoice(voice)->Stop(0, XAUDIO2_COMMIT_NOW);
    SystemVoice(voice)->Start(0, XAUDIO2_COMMIT_NOW);
}

// As on 2.7: the one buffer is the end of the stream, so an empty queue means played out.
bool SystemXAudio2VoiceEngine::Finished(IXAudio2SourceVoice* voice) {
    XAUDIO2_VOICE_STATE state;
    SystemVoice(voice)->GetState(&state, 0);
    return state.BuffersQueued == 0;
}

void SystemXAudio2VoiceEngine::Destroy(IXAudio2SourceVoice* voice) { SystemVoice(voice)->DestroyVoice(); }
