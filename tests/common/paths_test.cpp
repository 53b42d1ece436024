// JoinPath: the folders join their files with exactly one backslash, the result lives in the one
// shared buffer, and a path longer than the platform's 259 characters is refused as an empty name
// rather than written past the buffer or cut off (run under AddressSanitizer natively).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/paths.h"

namespace {

TEST(JoinPath, FoldersJoinTheirFilesWithOneBackslash) {
    struct Case {
        const std::string& folder;
        const char* file;
        const char* path;
    };
    const Case cases[] = {
        {g_texturesDir, "lit1.png", ".\\Materials\\Textures\\lit1.png"},
        {g_modelsDir, "map.x", ".\\Models\\map.x"},
        {g_soundsDir, "chest_open.wav", ".\\Sounds\\chest_open.wav"},
        {g_shadersDir, "font.fx", ".\\Shaders\\font.fx"},
        {g_fontsDir, "arial.fnt", ".\\Fonts\\arial.fnt"},
        {g_materialsDir, "Textures", ".\\Materials\\Textures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(c.path, JoinPath(c.folder, c.file));
    }
    EXPECT_EQ(g_materialsDir + "\\Textures", g_texturesDir) << "the textures lie inside the materials";
}

// Every result is the same buffer: a path is good only until the next join.
TEST(JoinPath, ResultsShareOneBuffer) {
    const char* first = JoinPath(g_modelsDir, "map.x");
    const char* second = JoinPath(g_modelsDir, "chest.x");
    EXPECT_EQ(g_pathBuffer, first);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(".\\Models\\chest.x", first);
}

// Folder, backslash and file of `total` characters, the file being `fileLength` of them.
struct Parts {
    std::string folder, file;
};

Parts PartsOfLength(size_t total, size_t fileLength) {
    return {std::string(total - 1 - fileLength, 'f'), std::string(fileLength, 'n')};
}

TEST(JoinPath, TheLongestPathThatFitsIs259Characters) {
    struct Case {
        const char* what;
        size_t total, fileLength;
        bool fits;
    };
    const Case cases[] = {
        {"259, long folder", 259, 5, true},
        {"259, long file name", 259, 250, true},
        {"260, long folder", 260, 5, false},
        {"260, long file name", 260, 250, false},
        {"a texture name far too long", 2000, 1990, false},
        {"a folder far too long", 5000, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(g_pathBuffer, "stale");
        Parts p = PartsOfLength(c.total, c.fileLength);
        const char* path = JoinPath(p.folder, p.file.c_str());
        EXPECT_EQ(g_pathBuffer, path);
        if (c.fits) {
            EXPECT_EQ(p.folder + "\\" + p.file, std::string(path));
        } else {
            EXPECT_STREQ("", path) << "refused: no loader opens an empty name";
        }
    }
    // A refusal leaves nothing behind for the next caller.
    EXPECT_STREQ(".\\Fonts\\arial.fnt", JoinPath(g_fontsDir, "arial.fnt"));
}

TEST(JoinPath, NoFileNameGivesNoPath) {
    EXPECT_STREQ("", JoinPath(g_modelsDir, nullptr));
}

}  // namespace
