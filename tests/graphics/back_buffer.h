// What the game's device has drawn: its current render target copied into system memory, for the
// Windows tests and benchmarks that draw through g_device. Windows only.
#pragma once

#include <vector>

#include "graphics/device.h"

namespace test_back_buffer {

// Pixels row after row; At gives one as 0x00RRGGBB.
struct Picture {
    UINT width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

// The render target of g_device as it stands (a presented frame is gone: draw without presenting
// before reading). Empty when the device refused the copy.
inline Picture ReadBackBuffer() {
    Picture p;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(g_device->GetRenderTarget(0, &back))) return p;
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(g_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                        nullptr)) &&
        SUCCEEDED(g_device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        p.width = desc.Width;
        p.height = desc.Height;
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        for (UINT y = 0; y < p.height; ++y) {
            const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < p.width; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = row[x];
        }
        copy->UnlockRect();
    }
    if (copy) copy->Release();
    back->Release();
    return p;
}

}  // namespace test_back_buffer
