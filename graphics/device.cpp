// The device's steps of start-up: the Direct3D object and the device, logged as start-up
// (shell/startup.h) runs them; the fixed render and sampler states, the light and the initial
// material, which start-up and every reset apply; and the sizes full screen and a window play at.
#include "graphics/device.h"

#include <stdio.h>

#include "common/diagnostics.h"
#include "common/log.h"
#include "common/settings.h"

// Created at start-up, released by ReleaseGraphics at shutdown.
IDirect3D9* g_d3d = nullptr;
IDirect3DDevice9* g_device = nullptr;
D3DPRESENT_PARAMETERS g_presentParams;
D3DXMATRIX g_identityMatrix;

// The device's current material until the first model draws its own. It has to outlive the
// call that sets it, so it lives for the whole run.
static D3DMATERIAL9 s_startMaterial;

static const D3DCOLOR kAmbientColour = 0xFF323232;   // 50, 50, 50 with full alpha

// Lighting by the device with a dim grey ambient light, specular highlights, no dithering; and
// premultiplied-alpha blending for everything drawn: the source colour is added unscaled and the
// destination is weighted by one minus the source alpha. The alpha test is on but passes every
// pixel, so transparent texels are left to blending alone.
const RenderStateValue kFixedRenderStates[] = {
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, kAmbientColour},
    {D3DRS_SPECULARENABLE, TRUE},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_NORMALIZENORMALS, TRUE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
};
const int kFixedRenderStateCount = sizeof kFixedRenderStates / sizeof kFixedRenderStates[0];

// Sampler 0. The frame loop switches the mip filter off in the title phase and back to
// anisotropic when play starts.
const SamplerStateValue kFixedSamplerStates[] = {
    {D3DSAMP_MAXANISOTROPY, 8},
    {D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC},
    {D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC},
    {D3DSAMP_MIPFILTER, D3DTEXF_ANISOTROPIC},
};
const int kFixedSamplerStateCount = sizeof kFixedSamplerStates / sizeof kFixedSamplerStates[0];

// What start-up was asked for, before a fallback changed the screen size.
static int s_askedWidth = 0, s_askedHeight = 0;

static void FillPresentParams(HWND window) {
    ZeroMemory(&g_presentParams, sizeof g_presentParams);
    SetPresentMode(g_fullscreen, g_screenWidth, g_screenHeight);
    g_presentParams.BackBufferFormat = D3DFMT_X8R8G8B8;
    g_presentParams.BackBufferCount = 0;   // the device's default: one back buffer
    g_presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    g_presentParams.MultiSampleQuality = 0;
    g_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    g_presentParams.hDeviceWindow = window;
    g_presentParams.EnableAutoDepthStencil = TRUE;
    g_presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    g_presentParams.Flags = 0;
    g_presentParams.FullScreen_RefreshRateInHz = 0;   // the adapter's default
    g_presentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;   // waits for the retrace
}

// The sun: brighter than white so lit faces saturate, with a warm tint. The direction is passed
// unnormalised; the device normalises a directional light's direction itself.
static D3DLIGHT9 SunLight() {
    D3DLIGHT9 light;
    ZeroMemory(&light, sizeof light);
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse.r = 1.7f;
    light.Diffuse.g = 1.6f;
    light.Diffuse.b = 1.5f;
    light.Diffuse.a = 1.0f;
    light.Direction.x = -100.0f;
    light.Direction.y = -50.0f;
    light.Direction.z = 5.0f;
    light.Range = 100000.0f;
    return light;
}

static D3DCOLORVALUE Colour(float r, float g, float b, float a) {
    D3DCOLORVALUE colour = {r, g, b, a};
    return colour;
}

static void SetLightAndMaterial() {
    D3DLIGHT9 light = SunLight();
    g_device->SetLight(0, &light);
    g_device->LightEnable(0, TRUE);

    s_startMaterial.Diffuse = Colour(1.0f, 1.0f, 1.0f, 1.0f);
    s_startMaterial.Ambient = Colour(1.0f, 1.0f, 1.0f, 1.0f);
    s_startMaterial.Specular = Colour(0.5f, 0.5f, 0.5f, 0.5f);
    s_startMaterial.Emissive = Colour(0.0f, 0.0f, 0.0f, 0.0f);
    s_startMaterial.Power = 20.0f;
    g_device->SetMaterial(&s_startMaterial);
}

static HRESULT TryCreateDevice(HWND window) {
    FillPresentParams(window);
    HRESULT result = g_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &g_presentParams,
                                         &g_device);
    if (FAILED(result)) g_device = nullptr;
    return result;
}

// The window follows the back buffer's size, so a fallback's layout fills it.
static void UseScreenSize(HWND window, int width, int height) {
    g_screenWidth = width;
    g_screenHeight = height;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

static void ReportFallback(int askedWidth, int askedHeight, HRESULT why, const char* instead) {
    char text[200];
    snprintf(text, sizeof text, "full screen at %dx%d could not be set up (%s); %s", askedWidth,
             askedHeight, DeviceErrorText(why), instead);
    ReportFileProblem(kSettingsPath, text);
}

// A full-screen size the display cannot show is a settings problem, not a reason to quit: the
// desktop's own size can always be shown full screen, and a window of the asked size fits on
// most desktops. The settings stay as they are in the file.
static HRESULT FallBackFromFullScreen(HWND window, HRESULT askedResult) {
    const int askedWidth = g_screenWidth, askedHeight = g_screenHeight;
    D3DDISPLAYMODE desktop;
    if (SUCCEEDED(g_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop)) &&
        (static_cast<int>(desktop.Width) != askedWidth || static_cast<int>(desktop.Height) != askedHeight)) {
        UseScreenSize(window, static_cast<int>(desktop.Width), static_cast<int>(desktop.Height));
        if (SUCCEEDED(TryCreateDevice(window))) {
            char instead[80];
            snprintf(instead, sizeof instead, "playing full screen at the desktop's %dx%d",
                     g_screenWidth, g_screenHeight);
            ReportFallback(askedWidth, askedHeight, askedResult, instead);
            return D3D_OK;
        }
    }
    UseScreenSize(window, askedWidth, askedHeight);
    g_fullscreen = false;
    HRESULT result = TryCreateDevice(window);
    if (SUCCEEDED(result)) ReportFallback(askedWidth, askedHeight, askedResult, "playing in a window instead");
    return result;
}

bool CreateDirect3DDevice(HWND window) {
    s_askedWidth = g_screenWidth;
    s_askedHeight = g_screenHeight;
    g_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_d3d) return false;
    LogLine("->create the Direct3D interface");

    HRESULT result = TryCreateDevice(window);
    if (FAILED(result) && g_fullscreen) result = FallBackFromFullScreen(window, result);
    if (FAILED(result)) {
        SetLastError(static_cast<DWORD>(result));   // the reason WinMain reports
        return false;
    }
    LogLine("->create a device class");
    return true;
}

const char* DeviceErrorText(HRESULT result) {
    struct Name {
        HRESULT result;
        const char* text;
    };
    static const Name kNames[] = {
        {D3DERR_NOTAVAILABLE, "the display does not offer it"},
        {D3DERR_INVALIDCALL, "the driver refused the request"},
        {D3DERR_OUTOFVIDEOMEMORY, "out of video memory"},
        {E_OUTOFMEMORY, "out of memory"},
        {D3DERR_DEVICELOST, "the device is lost"},
        {D3DERR_DRIVERINTERNALERROR, "the graphics driver failed"},
    };
    const char* words = "unknown error";
    for (const Name& name : kNames)
        if (name.result == result) words = name.text;
    static char text[80];
    snprintf(text, sizeof text, "%s, 0x%08lX", words, static_cast<unsigned long>(result));
    return text;
}

// Under Wine the first draw on a device costs some tens of milliseconds on its drawing thread
// (setting up the rasteriser and compiling a first pipeline), and the game thread meets that wait
// at its first frame. Queued here, right after the device is made, it overlaps the loading. The
// triangle covers a few pixels in the back buffer's top-left corner, which every frame clears or
// paints over before anything is presented.
void StartFirstDraw() {
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
    };
    const Vertex triangle[3] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0xFF000000},
        {4.0f, 0.0f, 0.0f, 1.0f, 0xFF000000},
        {0.0f, 4.0f, 0.0f, 1.0f, 0xFF000000},
    };
    DWORD fvf = 0, lighting = TRUE;
    g_device->GetFVF(&fvf);
    g_device->GetRenderState(D3DRS_LIGHTING, &lighting);
    g_device->BeginScene();
    g_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    g_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex));
    g_device->SetRenderState(D3DRS_LIGHTING, lighting);
    g_device->SetFVF(fvf);
    g_device->EndScene();
}

void ApplyFixedStates() {
    for (const RenderStateValue& entry : kFixedRenderStates)
        g_device->SetRenderState(entry.state, entry.value);
    SetLightAndMaterial();
    for (const SamplerStateValue& entry : kFixedSamplerStates)
        g_device->SetSamplerState(0, entry.state, entry.value);
    D3DXMatrixIdentity(&g_identityMatrix);
}

void AskedScreenSize(int* width, int* height) {
    *width = s_askedWidth;
    *height = s_askedHeight;
}

static bool DisplayOffers(int width, int height) {
    const UINT count = g_d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        if (SUCCEEDED(g_d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode)) &&
            static_cast<int>(mode.Width) == width && static_cast<int>(mode.Height) == height)
            return true;
    }
    return false;
}

void FullScreenSize(int* width, int* height) {
    AskedScreenSize(width, height);
    if (DisplayOffers(*width, *height)) return;
    D3DDISPLAYMODE desktop;
    if (FAILED(g_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop))) return;
    *width = static_cast<int>(desktop.Width);
    *height = static_cast<int>(desktop.Height);
}

void SetPresentMode(bool fullscreen, int width, int height) {
    g_presentParams.BackBufferWidth = static_cast<UINT>(width);
    g_presentParams.BackBufferHeight = static_cast<UINT>(height);
    g_presentParams.Windowed = fullscreen ? FALSE : TRUE;
}
