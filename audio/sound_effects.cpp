// The sound effects: loading one from a wave file, preparing and playing its voices, and
// destroying the voices that have played out (see sound_effects.h).
#include "audio/sound_effects.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "audio/wave_chunks.h"

SoundEffect g_chestOpenSound = {};
SoundEffect g_chestCloseSound = {};
SoundEffect g_useNothingSound = {};

// All three are loaded at start-up, but only the opening sound plays (the chest opens and closes
// with it); the closing and "use nothing" sounds are kept loaded, as the design names them.
const SoundEffectFile kSoundEffectFiles[3] = {
    {&g_chestOpenSound, "chest_open.wav", 0.4f},
    {&g_chestCloseSound, "chest_close.wav", 0.3f},
    {&g_useNothingSound, "use_nothing.wav", 0.3f},
};

VoiceEngine* g_voiceEngine = nullptr;

namespace {

// The engine reads one buffer of at most this many bytes.
const std::uint32_t kMaxBufferBytes = 0x80000000u;

struct PlayingVoice {
    IXAudio2SourceVoice* voice;
    const SoundEffect* effect;   // whose samples it reads
};

// Started voices, oldest first, until a sweep finds them played out.
std::vector<PlayingVoice> s_playing;

bool Refuse(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

bool RefuseRead(std::string* reason, const char* what, ChunkResult result) {
    char text[120];
    std::snprintf(text, sizeof text, "reading the %s failed (0x%08X)", what, static_cast<unsigned>(result));
    return Refuse(reason, text);
}

// A chunk found by the walk is read only when the file holds all of it.
bool RefuseUnlessInFile(std::string* reason, const char* what, std::uint32_t position, std::uint32_t size,
                        std::uint64_t fileSize) {
    if (static_cast<std::uint64_t>(position) + size <= fileSize) return true;
    char text[160];
    std::uint64_t left = position < fileSize ? fileSize - position : 0;
    std::snprintf(text, sizeof text, "the %s chunk's %u bytes run past the end of the file (%llu left)", what,
                  static_cast<unsigned>(size), static_cast<unsigned long long>(left));
    return Refuse(reason, text);
}

// Finds a chunk, telling a missing chunk from a file that could not be read.
bool FindOrRefuse(WaveFile& file, std::uint32_t id, const char* what, std::uint32_t* size, std::uint32_t* position,
                  std::string* reason) {
    ChunkResult result = FindChunk(file, id, size, position);
    if (result == kChunkFound) return true;
    if (result == kChunkNotFound) {
        char text[80];
        std::snprintf(text, sizeof text, "no %s chunk", what);
        return Refuse(reason, text);
    }
    return RefuseRead(reason, "file", result);
}

}  // namespace

bool LoadWave(WaveFile& file, SoundEffect& effect, std::string* reason) {
    if (effect.samples) return Refuse(reason, "the effect is already loaded");
    const std::uint64_t fileSize = file.Size();
    std::uint32_t size = 0, position = 0;

    // The form type is read but not required to be "WAVE": the chunks decide.
    if (!FindOrRefuse(file, kChunkRiff, "RIFF", &size, &position, reason)) return false;
    std::uint8_t formType[4];
    ChunkResult result = ReadChunkData(file, formType, size, position);
    if (result != 0) return RefuseRead(reason, "RIFF form type", result);

    if (!FindOrRefuse(file, kChunkFormat, "format", &size, &position, reason)) return false;
    if (!RefuseUnlessInFile(reason, "format", position, size, fileSize)) return false;
    WaveFormatRecord format;
    std::memset(&format, 0, sizeof format);
    std::uint32_t formatBytes = size < sizeof format ? size : static_cast<std::uint32_t>(sizeof format);
    result = ReadChunkData(file, &format, formatBytes, position);
    if (result != 0) return RefuseRead(reason, "format chunk", result);
    if (!CheckWaveFormat(format, size, reason)) return false;
    // The engine may read cbSize extra bytes after the first 18: never more than the record holds.
    format.extraSize = format.formatTag == kWaveFormatExtensible ? kExtensibleExtraSize : 0;

    if (!FindOrRefuse(file, kChunkData, "data", &size, &position, reason)) return false;
    if (!RefuseUnlessInFile(reason, "data", position, size, fileSize)) return false;
    if (size > kMaxBufferBytes) return Refuse(reason, "the data chunk is larger than one buffer can be");
    // A cut-off frame at the end is not played.
    std::uint32_t audioBytes = size - size % format.blockAlign;
    if (audioBytes == 0) return Refuse(reason, "the data chunk holds no whole sample frame");
    std::uint8_t* samples = new (std::nothrow) std::uint8_t[size];
    if (!samples) return Refuse(reason, "no memory for the samples");
    result = ReadChunkData(file, samples, size, position);
    if (result != 0) {
        delete[] samples;
        return RefuseRead(reason, "data chunk", result);
    }

    effect.format = format;
    effect.samples = samples;
    std::memset(&effect.buffer, 0, sizeof effect.buffer);
    effect.buffer.Flags = XAUDIO2_END_OF_STREAM;
    effect.buffer.AudioBytes = audioBytes;
    effect.buffer.pAudioData = samples;
    return true;
}

void PrepareSoundEffect(SoundEffect& effect, float volume) {
    effect.volume = volume;
    if (effect.samples && g_voiceEngine && !effect.voice) effect.voice = g_voiceEngine->Prepare(effect);
}

void PlaySound(SoundEffect& effect) {
    SweepFinishedVoices();
    if (!g_voiceEngine || !effect.samples) return;
    if (!effect.voice) effect.voice = g_voiceEngine->Prepare(effect);
    if (!effect.voice) return;
    g_voiceEngine->Start(effect.voice);
    s_playing.push_back({effect.voice, &effect});
    effect.voice = g_voiceEngine->Prepare(effect);
}

std::size_t SweepFinishedVoices() {
    if (!g_voiceEngine) return s_playing.size();   // no engine, so nothing was started
    std::size_t kept = 0;
    for (const PlayingVoice& playing : s_playing) {
        if (g_voiceEngine->Finished(playing.voice))
            g_voiceEngine->Destroy(playing.voice);
        else
            s_playing[kept++] = playing;
    }
    s_playing.resize(kept);
    return kept;
}

std::size_t PlayingVoiceCount() { return s_playing.size(); }

// Destroys the started voices of one effect, or of all when effect is null.
static void DestroyPlayingVoices(const SoundEffect* effect) {
    std::size_t kept = 0;
    for (const PlayingVoice& playing : s_playing) {
        if (!effect || playing.effect == effect)
            g_voiceEngine->Destroy(playing.voice);
        else
            s_playing[kept++] = playing;
    }
    s_playing.resize(kept);
}

void DestroyAllVoices() {
    if (!g_voiceEngine) return;
    DestroyPlayingVoices(nullptr);
    for (const SoundEffectFile& entry : kSoundEffectFiles) {
        if (entry.effect->voice) g_voiceEngine->Destroy(entry.effect->voice);
        entry.effect->voice = nullptr;
    }
}

void ReleaseSoundEffect(SoundEffect& effect) {
    // Its voices read the samples: they go first.
    if (g_voiceEngine) {
        DestroyPlayingVoices(&effect);
        if (effect.voice) g_voiceEngine->Destroy(effect.voice);
    }
    delete[] effect.samples;
    float volume = effect.volume;
    std::memset(&effect, 0, sizeof effect);
    effect.volume = volume;
}
