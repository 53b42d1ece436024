// Shared by the drawing tests of the D3DX layer (textures, sprite, mesh drawing) under Wine: one
// device per test program, a lockable-by-copy render target of known size to draw into and read
// back, and textures filled from pixel arrays without going through the layer's own loader.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "tests/d3dx/wine_d3dx.h"

namespace drawtest {

const UINT kTargetSize = 64;
const D3DCOLOR kClearColour = 0xFF0000FF;  // opaque blue

inline bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The device of the whole test program, made on first use. Empty `why` means it is there.
struct SharedDevice {
    wined3dx::Device device;
    std::string why;
};

inline SharedDevice& Shared() {
    static SharedDevice shared = [] {
        SharedDevice s;
        s.why = HaveDisplay() ? wined3dx::CreateDevice(s.device) : "no X display (DISPLAY is unset): see tools/harness";
        return s;
    }();
    return shared;
}

// A 64 x 64 A8R8G8B8 render target set as the device's target (and so its viewport), and a
// system-memory twin to copy it into for reading.
class RenderTarget {
public:
    explicit RenderTarget(IDirect3DDevice9* device) : m_device(device) {
        m_device->GetRenderTarget(0, &m_previous);
        HRESULT hr = m_device->CreateRenderTarget(kTargetSize, kTargetSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                                  FALSE, &m_target, nullptr);
        if (SUCCEEDED(hr))
            hr = m_device->CreateOffscreenPlainSurface(kTargetSize, kTargetSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                       &m_copy, nullptr);
        if (SUCCEEDED(hr)) hr = m_device->SetRenderTarget(0, m_target);
        m_ok = SUCCEEDED(hr);
    }
    ~RenderTarget() {
        if (m_previous) {
            m_device->SetRenderTarget(0, m_previous);
            m_previous->Release();
        }
        if (m_target) m_target->Release();
        if (m_copy) m_copy->Release();
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool ok() const { return m_ok; }

    void Clear(D3DCOLOR colour = kClearColour) { m_device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }

    // Row-major kTargetSize x kTargetSize pixels as 0xAARRGGBB; empty if reading failed.
    std::vector<DWORD> Read() {
        std::vector<DWORD> pixels;
        D3DLOCKED_RECT locked;
        if (FAILED(m_device->GetRenderTargetData(m_target, m_copy)) ||
            FAILED(m_copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            return pixels;
        pixels.resize(kTargetSize * kTargetSize);
        for (UINT y = 0; y < kTargetSize; ++y)
            std::memcpy(&pixels[y * kTargetSize], (const BYTE*)locked.pBits + (size_t)y * locked.Pitch,
                        kTargetSize * sizeof(DWORD));
        m_copy->UnlockRect();
        return pixels;
    }

private:
    IDirect3DDevice9* m_device;
    IDirect3DSurface9* m_previous = nullptr;
    IDirect3DSurface9* m_target = nullptr;
    IDirect3DSurface9* m_copy = nullptr;
    bool m_ok = false;
};

inline DWORD At(const std::vector<DWORD>& pixels, UINT x, UINT y) { return pixels[y * kTargetSize + x]; }

// Every channel within `tolerance` of the expected value (blending and modulation round on the
// device).
inline ::testing::AssertionResult Near(DWORD actual, DWORD expected, int tolerance) {
    for (int c = 0; c < 4; ++c) {
        int a = (actual >> (8 * c)) & 0xFF, e = (expected >> (8 * c)) & 0xFF;
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08lX, expected 0x%08lX", (unsigned long)actual,
                          (unsigned long)expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// A one-level managed A8R8G8B8 texture holding the given row-major pixels.
inline IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, UINT width, UINT height,
                                      const std::vector<DWORD>& pixels) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    for (UINT y = 0; y < height; ++y)
        std::memcpy((BYTE*)locked.pBits + (size_t)y * locked.Pitch, &pixels[y * width], width * sizeof(DWORD));
    texture->UnlockRect(0);
    return texture;
}

// Row-major pixels of one texture level; empty if it cannot be locked.
inline std::vector<DWORD> ReadLevel(IDirect3DTexture9* texture, UINT level) {
    std::vector<DWORD> pixels;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->GetLevelDesc(level, &desc)) ||
        FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
        return pixels;
    pixels.resize((size_t)desc.Width * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[(size_t)y * desc.Width], (const BYTE*)locked.pBits + (size_t)y * locked.Pitch,
                    desc.Width * sizeof(DWORD));
    texture->UnlockRect(level);
    return pixels;
}

}  // namespace drawtest
