// Device start-up on a real window under Wine: what InitDirect3D leaves in the device, read back
// through the device's own Get calls (the render and sampler states of the game's table, light 0,
// material, presentation, creation parameters), the same states after a reset, the log lines in
// their order, and the failure that stops start-up when no device can be made. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/diagnostics.h"
#include "common/log.h"
#include "common/settings.h"
#include "console/typed_line.h"
#include "d3dx/release.h"
#include "frame/device_recovery.h"
#include "graphics/device.h"
#include "shell/settings_load.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "tests/shell/main_window_win.h"


namespace {

const char kLogPath[] = "device_test_log.txt";

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HaveDisplay() {
    const char* display = getenv("DISPLAY");
    return display && *display;
}

// Runs device start-up on the game's window with the given settings, the log going to kLogPath,
// and keeps InitDirect3D's result, the last error after it and the log's text.
struct StartUp {
    bool ok = false;
    DWORD lastError = 0;
    std::string log;

    void Run(int width, int height, bool fullscreen) {
        g_screenWidth = width;
        g_screenHeight = height;
        g_fullscreen = fullscreen;
        ASSERT_TRUE(CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL));
        g_typedLine.text = "left over";
        g_typedLine.cursor = 4;
        ASSERT_TRUE(g_log.Open(kLogPath));
        ok = InitDirect3D(g_hWnd);
        lastError = GetLastError();
        g_log.Close();
        log = ReadFile(kLogPath);
        std::remove(kLogPath);
    }

    static void TearDown() {
        ReleaseAndClear(g_device);
        ReleaseAndClear(g_d3d);
        main_window::Close();
    }
};

// One windowed start-up shared by the read-back tests: they only read the device.
class StartedDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveDisplay()) return;
        s_startUp.Run(640, 400, false);
    }
    static void TearDownTestSuite() { StartUp::TearDown(); }
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
        ASSERT_TRUE(s_startUp.ok) << "InitDirect3D failed, error 0x" << std::hex << s_startUp.lastError;
        ASSERT_NE(g_device, nullptr);
    }
    static StartUp s_startUp;
};

StartUp StartedDevice::s_startUp;

// InitDirect3D's steps are the "->" lines of a complete start-up's log (its one list, which the
// scripted player's tests read too).
std::string InitDirect3DSteps() {
    std::ifstream in(KESTRANE_SOURCE_DIR "/tools/harness/start-log.txt");
    std::string line, steps;
    while (std::getline(in, line)) {
        if (line.rfind("->", 0) == 0) steps += line + "\n";
    }
    return steps;
}

TEST_F(StartedDevice, LogsEachStepInOrder) {
    const std::string steps = InitDirect3DSteps();
    ASSERT_FALSE(steps.empty()) << "no steps read from tools/harness/start-log.txt";
    EXPECT_EQ(s_startUp.log, steps);
}

// Every render and sampler state of the production table is what the device holds. A reset takes
// them all back to the device's defaults, so the same holds after one only when the reset applies
// them again: the test is run after start-up and after a reset, in the last case below.
void ExpectFixedStates(const char* when) {
    SCOPED_TRACE(when);
    ASSERT_GE(kFixedRenderStateCount, 1);
    for (int i = 0; i < kFixedRenderStateCount; ++i) {
        const RenderStateValue& entry = kFixedRenderStates[i];
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(g_device->GetRenderState(entry.state, &value), D3D_OK) << "render state " << entry.state;
        EXPECT_EQ(value, entry.value) << "render state " << entry.state;
    }
    ASSERT_GE(kFixedSamplerStateCount, 1);
    for (int i = 0; i < kFixedSamplerStateCount; ++i) {
        const SamplerStateValue& entry = kFixedSamplerStates[i];
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(g_device->GetSamplerState(0, entry.state, &value), D3D_OK) << "sampler state " << entry.state;
        EXPECT_EQ(value, entry.value) << "sampler state " << entry.state;
    }
}

TEST_F(StartedDevice, HoldsEveryFixedRenderAndSamplerState) { ExpectFixedStates("after start-up"); }

void ExpectColour(const D3DCOLORVALUE& colour, float r, float g, float b, float a, const char* what) {
    EXPECT_FLOAT_EQ(colour.r, r) << what;
    EXPECT_FLOAT_EQ(colour.g, g) << what;
    EXPECT_FLOAT_EQ(colour.b, b) << what;
    EXPECT_FLOAT_EQ(colour.a, a) << what;
}

void ExpectTheSun() {
    D3DLIGHT9 light;
    memset(&light, 0xCD, sizeof light);
    ASSERT_EQ(g_device->GetLight(0, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    ExpectColour(light.Diffuse, 1.7f, 1.6f, 1.5f, 1.0f, "diffuse");
    ExpectColour(light.Specular, 0, 0, 0, 0, "specular");
    ExpectColour(light.Ambient, 0, 0, 0, 0, "ambient");
    EXPECT_EQ(light.Position.x, 0.0f);
    EXPECT_EQ(light.Position.y, 0.0f);
    EXPECT_EQ(light.Position.z, 0.0f);
    EXPECT_EQ(light.Direction.x, -100.0f);
    EXPECT_EQ(light.Direction.y, -50.0f);
    EXPECT_EQ(light.Direction.z, 5.0f);
    EXPECT_EQ(light.Range, 100000.0f);
    const float zeros[] = {light.Falloff, light.Attenuation0, light.Attenuation1,
                           light.Attenuation2, light.Theta, light.Phi};
    for (float value : zeros) EXPECT_EQ(value, 0.0f);
    BOOL enabled = FALSE;
    ASSERT_EQ(g_device->GetLightEnable(0, &enabled), D3D_OK);
    EXPECT_TRUE(enabled);
    // The only light: index 1 was never set.
    EXPECT_NE(g_device->GetLightEnable(1, &enabled), D3D_OK);
}

TEST_F(StartedDevice, LightZeroIsTheWarmUnnormalisedSunAndIsOn) { ExpectTheSun(); }

void ExpectTheStartMaterial() {
    D3DMATERIAL9 material;
    memset(&material, 0xCD, sizeof material);
    ASSERT_EQ(g_device->GetMaterial(&material), D3D_OK);
    ExpectColour(material.Diffuse, 1, 1, 1, 1, "diffuse");
    ExpectColour(material.Ambient, 1, 1, 1, 1, "ambient");
    ExpectColour(material.Specular, 0.5f, 0.5f, 0.5f, 0.5f, "specular");
    ExpectColour(material.Emissive, 0, 0, 0, 0, "emissive");
    EXPECT_EQ(material.Power, 20.0f);
}

TEST_F(StartedDevice, MaterialIsWhiteWithHalfSpecular) { ExpectTheStartMaterial(); }

TEST_F(StartedDevice, PresentsWindowedAtTheSettingsSize) {
    // What the game asked for...
    EXPECT_EQ(g_presentParams.BackBufferWidth, 640u);
    EXPECT_EQ(g_presentParams.BackBufferHeight, 400u);
    EXPECT_EQ(g_presentParams.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(g_presentParams.MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_EQ(g_presentParams.MultiSampleQuality, 0u);
    EXPECT_EQ(g_presentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(g_presentParams.hDeviceWindow, g_hWnd);
    EXPECT_TRUE(g_presentParams.Windowed);
    EXPECT_TRUE(g_presentParams.EnableAutoDepthStencil);
    EXPECT_EQ(g_presentParams.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(g_presentParams.Flags, 0u);
    EXPECT_EQ(g_presentParams.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(g_presentParams.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));

    // ...and what the device made of it.
    IDirect3DSwapChain9* swapChain = nullptr;
    ASSERT_EQ(g_device->GetSwapChain(0, &swapChain), D3D_OK);
    D3DPRESENT_PARAMETERS actual = {};
    EXPECT_EQ(swapChain->GetPresentParameters(&actual), D3D_OK);
    swapChain->Release();
    EXPECT_TRUE(actual.Windowed);
    EXPECT_EQ(actual.BackBufferWidth, 640u);
    EXPECT_EQ(actual.BackBufferHeight, 400u);
    EXPECT_EQ(actual.BackBufferCount, 1u);
    EXPECT_EQ(actual.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(actual.hDeviceWindow, g_hWnd);

    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(g_device->GetDepthStencilSurface(&depth), D3D_OK);
    D3DSURFACE_DESC desc = {};
    depth->GetDesc(&desc);
    depth->Release();
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Height, 400u);

    D3DDEVICE_CREATION_PARAMETERS creation = {};
    ASSERT_EQ(g_device->GetCreationParameters(&creation), D3D_OK);
    EXPECT_EQ(creation.AdapterOrdinal, 0u);
    EXPECT_EQ(creation.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(creation.hFocusWindow, g_hWnd);
    EXPECT_EQ(creation.BehaviorFlags, static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
}

// A reset puts every state back to the device's defaults and turns the light off; the game's
// reset applies the same states start-up applied. Last of the suite: it changes the device.
TEST_F(StartedDevice, AResetAppliesEveryFixedStateAgain) {
    ASSERT_TRUE(RecoverDevice());
    ExpectFixedStates("after a reset");
    ExpectTheSun();
    ExpectTheStartMaterial();
}

TEST_F(StartedDevice, IdentityMatrixAndTypedLineReset) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(g_identityMatrix.m[row][column], row == column ? 1.0f : 0.0f) << row << "," << column;
    EXPECT_EQ(g_typedLine.text, "");
    EXPECT_EQ(g_typedLine.cursor, 0);
}

// Full screen at the desktop's own size: the one mode the virtual display surely has.
TEST(FullScreenDevice, TakesTheScreenExclusivelyAtTheSettingsSize) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
    int width = 0, height = 0;
    GetDesktopSize(&width, &height);
    StartUp startUp;
    startUp.Run(width, height, true);
    ASSERT_TRUE(startUp.ok) << "InitDirect3D failed, error 0x" << std::hex << startUp.lastError;
    EXPECT_FALSE(g_presentParams.Windowed);
    IDirect3DSwapChain9* swapChain = nullptr;
    ASSERT_EQ(g_device->GetSwapChain(0, &swapChain), D3D_OK);
    D3DPRESENT_PARAMETERS actual = {};
    EXPECT_EQ(swapChain->GetPresentParameters(&actual), D3D_OK);
    D3DDISPLAYMODE mode = {};
    EXPECT_EQ(swapChain->GetDisplayMode(&mode), D3D_OK);
    swapChain->Release();
    EXPECT_FALSE(actual.Windowed);
    EXPECT_EQ(actual.BackBufferWidth, static_cast<UINT>(width));
    EXPECT_EQ(actual.BackBufferHeight, static_cast<UINT>(height));
    EXPECT_EQ(actual.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mode.Width, static_cast<UINT>(width));
    EXPECT_EQ(mode.Height, static_cast<UINT>(height));
    StartUp::TearDown();
}

// A full-screen size the display cannot show is not the end of start-up: the device is made full
// screen at the desktop's size, the screen size follows it, the debug channel says what was asked
// for, why it was refused and what was chosen instead, and start-up runs to its end.
std::string s_diagnostics;
void KeepDiagnostic(const char* line) { s_diagnostics += line; }

TEST(DeviceFallback, AFullScreenSizeTheDisplayLacksPlaysFullScreenAtTheDesktopsSize) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
    const int desktopWidth = GetSystemMetrics(SM_CXSCREEN), desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"a size the display does not have", 1000, 700},
        {"0 by 0, which the settings pass on unchecked", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_diagnostics.clear();
        DiagnosticSink platformSink = g_diagnosticSink;
        g_diagnosticSink = KeepDiagnostic;
        StartUp startUp;
        startUp.Run(c.width, c.height, true);
        g_diagnosticSink = platformSink;
        EXPECT_TRUE(startUp.ok) << std::hex << startUp.lastError;
        ASSERT_NE(g_device, nullptr);
        EXPECT_EQ(g_screenWidth, desktopWidth);
        EXPECT_EQ(g_screenHeight, desktopHeight);
        EXPECT_TRUE(g_fullscreen);
        EXPECT_EQ(g_presentParams.BackBufferWidth, static_cast<UINT>(desktopWidth));
        EXPECT_EQ(g_presentParams.BackBufferHeight, static_cast<UINT>(desktopHeight));
        EXPECT_FALSE(g_presentParams.Windowed);
        RECT window;
        GetWindowRect(g_hWnd, &window);
        EXPECT_EQ(window.right - window.left, desktopWidth);
        EXPECT_EQ(window.bottom - window.top, desktopHeight);
        const std::string asked = "full screen at " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                  " could not be set up (";
        const std::string chosen = "); playing full screen at the desktop's " + std::to_string(desktopWidth) + "x" +
                                   std::to_string(desktopHeight) + "\n";
        // The first line: the assets this test does not lay out follow it.
        EXPECT_EQ(s_diagnostics.rfind("settings.ini: " + asked, 0), 0u) << s_diagnostics;
        EXPECT_EQ(s_diagnostics.find(chosen), s_diagnostics.find('\n') - chosen.size() + 1) << s_diagnostics;
        EXPECT_EQ(s_diagnostics.find("full screen", s_diagnostics.find('\n')), std::string::npos) << s_diagnostics;
        EXPECT_EQ(startUp.log.rfind("->create the Direct3D interface\n->create a device class\n", 0), 0u)
            << startUp.log;
        StartUp::TearDown();
    }
}

}  // namespace
