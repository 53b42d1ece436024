// Kestrane.exe's resources as Windows uses them, in a test program built with the very same ones
// (kestrane_resources): the window class shows the generated icon, pixel for pixel, at both sizes
// the system draws; and the system reads the manifest as it is meant (Windows 7 to 11 declared,
// Common Controls 6 loaded). What the exe file holds is read on the host by
// exe_resources_test.sh. Runs under Wine and needs an X display for the window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings.h"
#include "shell/window.h"
#include "tests/shell/main_window_win.h"

namespace {

const char kIconFile[] = KESTRANE_SOURCE_DIR "/shell/Kestrane.ico";

uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// The pixels of the icon file's bitmap image of the given width, top row first, each as the
// 32-bit BGRA value a DIB holds; empty when the file has no such image.
std::vector<uint32_t> IconFilePixels(const std::string& file, int width) {
    const unsigned count = Read32(file, 4) & 0xFFFF;
    for (unsigned i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        if (entry + 16 > file.size() || static_cast<uint8_t>(file[entry]) != width) continue;
        const size_t image = Read32(file, entry + 12);
        // A 40-byte bitmap header with 32 bits a pixel, the colour rows bottom row first.
        if (Read32(file, image) != 40 || (Read32(file, image + 12) >> 16) != 32) return {};
        const size_t rows = image + 40;
        if (rows + static_cast<size_t>(width) * width * 4 > file.size()) return {};
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * width);
        for (int y = 0; y < width; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width], file.data() + rows + static_cast<size_t>(width - 1 - y) * width * 4,
                        static_cast<size_t>(width) * 4);
        return pixels;
    }
    return {};
}

// The colour image of an icon handle, top row first, as 32-bit BGRA; its width in *width.
std::vector<uint32_t> IconHandlePixels(HICON icon, int* width) {
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAP bitmap = {};
    GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
    *width = bitmap.bmWidth;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;   // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (rows != bitmap.bmHeight) return {};
    return pixels;
}

class GameWindowIcon : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display (DISPLAY is unset): tools/test.sh starts one";
        g_screenWidth = 320;
        g_screenHeight = 200;
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_HIDE)) << "error " << GetLastError();
    }
    void TearDown() override { main_window::Close(); }
};

// Alt+Tab and the taskbar draw the large icon, the title bar the small one: each must be the
// generated image of the size the system asks for, not another size scaled, not the default.
TEST_F(GameWindowIcon, BothClassIconsAreTheGeneratedImagesOfTheirSize) {
    std::ifstream in(kIconFile, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(file.size(), 6u) << kIconFile;
    struct Case {
        const char* name;
        int index;        // GetClassLongPtr's
        int metric;       // the size the system draws it at
    };
    const Case cases[] = {
        {"large icon", GCLP_HICON, SM_CXICON},
        {"small icon", GCLP_HICONSM, SM_CXSMICON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HICON icon = reinterpret_cast<HICON>(GetClassLongPtrA(g_hWnd, c.index));
        ASSERT_NE(icon, nullptr) << "the class has no icon";
        int width = 0;
        const std::vector<uint32_t> shown = IconHandlePixels(icon, &width);
        ASSERT_FALSE(shown.empty()) << "the icon's bitmap could not be read";
        EXPECT_EQ(GetSystemMetrics(c.metric), width);
        const std::vector<uint32_t> generated = IconFilePixels(file, width);
        ASSERT_EQ(generated.size(), shown.size()) << "no " << width << "-pixel bitmap in " << kIconFile;
        size_t differing = 0, firstDiffering = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != generated[i] && differing++ == 0) firstDiffering = i;
        }
        EXPECT_EQ(0u, differing) << "first at x " << firstDiffering % width << ", y " << firstDiffering / width << ": "
                                 << std::hex << shown[firstDiffering] << " instead of " << generated[firstDiffering];
    }
}

// The manifest, read by the system's activation-context parser into a context of its own (Wine
// gives no handle to the process's default one), names Windows 7 to 11, in order. Its DPI
// awareness cannot be told apart in the process: Wine 8 calls this program per-monitor aware with
// the manifest or without it; the host test reads the DPI settings as Wine's loader parses them.
TEST(GameManifest, WindowsSevenToElevenAreDeclared) {
    char path[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, path, sizeof path));
    ACTCTXA request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.hModule = GetModuleHandleA(nullptr);
    request.lpResourceName = MAKEINTRESOURCEA(1);
    request.lpSource = path;
    HANDLE context = CreateActCtxA(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    // The element record gained a 64-bit field in later SDKs; the size written tells which one
    // the system fills: 4 bytes of count, then 20-byte records, or 8 and then 32-byte ones.
    alignas(8) unsigned char buffer[512] = {};
    SIZE_T written = 0;
    const BOOL queried = QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer,
                                      sizeof buffer, &written);
    const DWORD error = GetLastError();
    ReleaseActCtx(context);
    ASSERT_TRUE(queried) << "error " << error;
    DWORD count = 0;
    std::memcpy(&count, buffer, 4);
    size_t first = 4, stride = 20;
    if (written == 8 + 32 * static_cast<SIZE_T>(count)) first = 8, stride = 32;
    ASSERT_EQ(first + stride * count, written) << count << " records in " << written << " bytes";
    const GUID windows[] = {
        {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},   // 7
        {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},   // 8
        {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},   // 8.1
        {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},   // 10 and 11
    };
    ASSERT_EQ(std::size(windows), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        GUID id;
        std::memcpy(&id, buffer + first + stride * i, sizeof id);
        DWORD type = 0;
        std::memcpy(&type, buffer + first + stride * i + sizeof id, 4);
        EXPECT_TRUE(IsEqualGUID(windows[i], id));
        EXPECT_EQ(static_cast<DWORD>(ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS), type);
    }
}

// The dependency sends comctl32.dll to the side-by-side Common Controls 6, where without it the
// system folder's version 5 would load. (Wine's copy reports 5.81 from DllGetVersion either way:
// the folder it is loaded from is what tells them apart, on Windows too.)
TEST(GameManifest, CommonControlsSixAreTheOnesLoaded) {
    HMODULE controls = LoadLibraryA("comctl32.dll");
    ASSERT_NE(controls, nullptr);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(controls, path, sizeof path);
    FreeLibrary(controls);
    std::string folder = path;
    for (char& c : folder) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(std::string::npos, folder.find("\\winsxs\\")) << path;
    EXPECT_NE(std::string::npos, folder.find("microsoft.windows.common-controls_6595b64144ccf1df_6.")) << path;
}

}  // namespace
