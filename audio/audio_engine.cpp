// Which XAudio2 engine plays (see audio_engine.h): 2.7 first, then the system's 2.9 and 2.8, the
// mastering voice of the one made, the debug line that names it, and the release at shutdown.
#include "audio/audio_engine.h"

#include <stdio.h>
#include <string.h>

#include "common/diagnostics.h"
#include "d3dx/release.h"

namespace {

// The system's engines in the order they are tried: the newest first.
struct SystemEngine {
    const char* dll;
    const char* name;
    AudioEngineVersion version;
};
const SystemEngine kSystemEngines[] = {
    {"xaudio2_9.dll", "XAudio2 2.9", kXAudio29},
    {"xaudio2_8.dll", "XAudio2 2.8", kXAudio28},
};

AudioEngineVersion s_version = kNoAudioEngine;

// Why each engine tried before the one made was not made: "XAudio2 2.7: ...; XAudio2 2.9: ...".
char s_notTaken[640];

void NoteNotTaken(const char* name, const char* why) {
    size_t used = strlen(s_notTaken);
    snprintf(s_notTaken + used, sizeof s_notTaken - used, "%s%s: %s", used ? "; " : "", name, why);
}

const char* EngineName(AudioEngineVersion version) {
    if (version == kXAudio27) return "XAudio2 2.7";
    for (const SystemEngine& engine : kSystemEngines)
        if (engine.version == version) return engine.name;
    return "no XAudio2 engine";
}

// The one line: "audio: <what plays or why nothing does>[ (<why the engines before it were not
// made>)]".
void SayWhatPlays(const char* what) {
    char text[640];   // the debug channel's own line length
    if (s_notTaken[0])
        snprintf(text, sizeof text, "%s (%s)", what, s_notTaken);
    else
        snprintf(text, sizeof text, "%s", what);
    ReportFileProblem("audio", text);
}

// Why 2.7's class could not be made, in words a player can search for.
const char* Words(HRESULT result) {
    if (result == REGDB_E_CLASSNOTREG) return "not installed, class not registered";
    return "could not be made";
}

void CreateMasteringVoice27() {
    char what[200];
    UINT32 devices = 0;
    HRESULT result = g_xaudio2->GetDeviceCount(&devices);
    if (FAILED(result)) {
        snprintf(what, sizeof what, "silent: XAudio2 2.7 cannot count the audio devices, 0x%08lX",
                 static_cast<unsigned long>(result));
    } else if (devices == 0) {
        snprintf(what, sizeof what, "silent: XAudio2 2.7 finds no audio device");
    } else {
        result = g_xaudio2->CreateMasteringVoice(&g_masteringVoice, XAUDIO2_DEFAULT_CHANNELS,
                                                 XAUDIO2_DEFAULT_SAMPLERATE, 0, 0, nullptr);
        if (SUCCEEDED(result) && g_masteringVoice)
            snprintf(what, sizeof what, "XAudio2 2.7 plays");
        else
            snprintf(what, sizeof what, "silent: XAudio2 2.7 cannot open the audio device, 0x%08lX",
                     static_cast<unsigned long>(result));
    }
    SayWhatPlays(what);
}

void CreateSystemMasteringVoice() {
    char what[200];
    const char* name = EngineName(s_version);
    HRESULT result = FindDefaultAudioOutput();
    if (FAILED(result)) {
        snprintf(what, sizeof what, "silent: %s finds no audio device, no default audio output, 0x%08lX", name,
                 static_cast<unsigned long>(result));
    } else {
        result = g_systemXAudio2->CreateMasteringVoice(&g_systemMasteringVoice, XAUDIO2_DEFAULT_CHANNELS,
                                                       XAUDIO2_DEFAULT_SAMPLERATE, 0, nullptr, nullptr,
                                                       XAudio28::AudioCategory_GameEffects);
        if (SUCCEEDED(result) && g_systemMasteringVoice)
            snprintf(what, sizeof what, "%s plays", name);
        else
            snprintf(what, sizeof what, "silent: %s cannot open the audio device, 0x%08lX", name,
                     static_cast<unsigned long>(result));
    }
    SayWhatPlays(what);
}

// One of the system's engines into g_systemXAudio2; why it could not be made is kept.
bool CreateSystemEngine(const SystemEngine& engine) {
    char why[400];
    if (FAILED(CreateSystemXAudio2(engine.dll, &g_systemXAudio2, why, sizeof why))) {
        NoteNotTaken(engine.name, why);
        return false;
    }
    s_version = engine.version;
    return true;
}

}  // namespace

AudioEngineVersion CurrentAudioEngine() { return s_version; }

bool CreateSystemAudioEngine(AudioEngineVersion version) {
    for (const SystemEngine& engine : kSystemEngines)
        if (engine.version == version) return CreateSystemEngine(engine);
    return false;
}

void CreateAudioEngine() {
    s_notTaken[0] = '\0';
    s_version = kNoAudioEngine;
    HRESULT result = XAudio2Create(&g_xaudio2, 0, XAUDIO2_DEFAULT_PROCESSOR);
    if (SUCCEEDED(result) && g_xaudio2) {
        s_version = kXAudio27;
        return;
    }
    char why[100];
    snprintf(why, sizeof why, "%s, 0x%08lX", Words(result), static_cast<unsigned long>(result));
    NoteNotTaken(EngineName(kXAudio27), why);
    for (const SystemEngine& engine : kSystemEngines)
        if (CreateSystemEngine(engine)) return;
}

void CreateMasteringVoice() {
    if (g_xaudio2)
        CreateMasteringVoice27();
    else if (g_systemXAudio2)
        CreateSystemMasteringVoice();
    else
        SayWhatPlays("silent: no XAudio2 engine");
}

VoiceEngine* CurrentVoiceEngine() {
    if (g_systemXAudio2) return &g_systemXAudio2Voices;
    return &g_xaudio2Voices;
}

void ReleaseAudio() {
    DestroyAllVoices();
    g_voiceEngine = nullptr;
    if (g_masteringVoice) g_masteringVoice->DestroyVoice();
    g_masteringVoice = nullptr;
    if (g_systemMasteringVoice) g_systemMasteringVoice->DestroyVoice();
    g_systemMasteringVoice = nullptr;
    ReleaseAndClear(g_xaudio2);
    ReleaseAndClear(g_systemXAudio2);   // its DLL stays loaded (see CreateSystemXAudio2)
    s_version = kNoAudioEngine;
    s_notTaken[0] = '\0';
}
