// The folders beside the executable that every asset is read from, and JoinPath, which turns a
// folder and a file name into the relative path a loader opens. Used by start-up loading (models,
// textures, the effect), the skinned-model loader, the bitmap-font loader and the sound loader.
#pragma once

#include <string>

// Relative folders, set before WinMain and never changed. None but the root ends with a backslash.
extern std::string g_rootDir;       // ".\"  (no loader reads it)
extern std::string g_materialsDir;  // ".\Materials" (holds the textures folder)
extern std::string g_texturesDir;   // ".\Materials\Textures"
extern std::string g_modelsDir;     // ".\Models"
extern std::string g_soundsDir;     // ".\Sounds"
extern std::string g_shadersDir;    // ".\Shaders"
extern std::string g_fontsDir;      // ".\Fonts"

// Room for the longest path the platform opens by name: 259 characters and the terminator.
const int kPathBufferSize = 260;

// The one buffer every JoinPath result lives in.
extern char g_pathBuffer[kPathBufferSize];

// Writes folder, one backslash and file into g_pathBuffer and returns it. The result stays valid
// only until the next call, so callers hand it straight to the load that needs it.
// A path that would not fit in 259 characters (texture names inside model files come from outside
// the program), or a null file name, gives the empty string: no loader opens it, so the load
// fails as it would for a missing file, instead of opening a cut-off name.
const char* JoinPath(std::string folder, const char* file);
