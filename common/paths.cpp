// The asset folders and the shared path buffer (see paths.h).
#include "common/paths.h"

#include <cstdio>
#include <cstring>

// The root and the materials folder complete the asset tree's set of folders; nothing is loaded
// through either (textures come from the Textures folder below Materials). They are kept, as the
// design names them.
std::string g_rootDir = ".\\";
std::string g_materialsDir = ".\\Materials";
std::string g_texturesDir = ".\\Materials\\Textures";
std::string g_modelsDir = ".\\Models";
std::string g_soundsDir = ".\\Sounds";
std::string g_shadersDir = ".\\Shaders";
std::string g_fontsDir = ".\\Fonts";

char g_pathBuffer[kPathBufferSize] = {};

const char* JoinPath(std::string folder, const char* file) {
    // Measured as "%s" will print them: a folder string with an embedded NUL stops there.
    size_t length = file ? std::strlen(folder.c_str()) + 1 + std::strlen(file) : 0;
    if (!file || length > static_cast<size_t>(kPathBufferSize - 1)) {
        g_pathBuffer[0] = '\0';
        return g_pathBuffer;
    }
    std::snprintf(g_pathBuffer, sizeof g_pathBuffer, "%s\\%s", folder.c_str(), file);
    return g_pathBuffer;
}
