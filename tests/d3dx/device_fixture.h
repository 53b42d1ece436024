// A real Direct3D 9 device for the layer's drawing tests (line, font, effect on Windows): a small
// window, a device (HAL, else REF), a render target of known size and format whose pixels can be
// read back, and a table of "odd" states that checks the layer puts back what it changes.
// Windows only; needs an X display under Wine.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fx_test {

inline LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class TestDevice {
public:
    ~TestDevice() { Release(); }

    // Empty on success, otherwise why there is no device.
    std::string Create(UINT width, UINT height) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "KestraneD3DXDrawTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, wc.lpszClassName, "d3dx", WS_OVERLAPPEDWINDOW, 0, 0, (int)width, (int)height,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        if (!window_) return "no window (is DISPLAY set?)";
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d_) return "Direct3DCreate9 failed";
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.hDeviceWindow = window_;
        const D3DDEVTYPE types[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
        for (D3DDEVTYPE type : types) {
            if (SUCCEEDED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, type, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                             &pp, &device_)))
                break;
        }
        if (!device_) return "IDirect3D9::CreateDevice failed for HAL and REF";
        if (FAILED(device_->CreateRenderTarget(width, height, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target_,
                                               nullptr)) ||
            FAILED(device_->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy_,
                                                        nullptr)))
            return "no X8R8G8B8 render target";
        device_->SetRenderTarget(0, target_);
        width_ = width;
        height_ = height;
        return std::string();
    }

    void Release() {
        if (copy_) copy_->Release();
        if (target_) target_->Release();
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
        if (window_) DestroyWindow(window_);
        copy_ = target_ = nullptr;
        device_ = nullptr;
        d3d_ = nullptr;
        window_ = nullptr;
    }

    IDirect3DDevice9* device() const { return device_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }

    void Clear(D3DCOLOR colour) { device_->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }

    // The render target's pixels, row after row, 0x00RRGGBB.
    std::vector<DWORD> Pixels() {
        std::vector<DWORD> out;
        D3DLOCKED_RECT locked;
        if (FAILED(device_->GetRenderTargetData(target_, copy_)) || FAILED(copy_->LockRect(&locked, nullptr, 0)))
            return out;
        out.resize((size_t)width_ * height_);
        for (UINT y = 0; y < height_; ++y) {
            const DWORD* row = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < width_; ++x) out[(size_t)y * width_ + x] = row[x] & 0x00FFFFFF;
        }
        copy_->UnlockRect();
        return out;
    }

private:
    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DSurface9* target_ = nullptr;
    IDirect3DSurface9* copy_ = nullptr;
    UINT width_ = 0, height_ = 0;
};

// The box around every pixel brighter than `threshold` in any channel; empty when none is.
struct LitBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int count = 0;
    bool Empty() const { return count == 0; }
};

inline LitBox FindLit(const std::vector<DWORD>& pixels, UINT width, UINT height, DWORD threshold = 0x40) {
    LitBox box;
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            DWORD p = pixels[(size_t)y * width + x];
            if (((p >> 16) & 0xFF) <= threshold && ((p >> 8) & 0xFF) <= threshold && (p & 0xFF) <= threshold) continue;
            if (box.count++ == 0) {
                box.left = box.right = (int)x;
                box.top = box.bottom = (int)y;
            }
            box.left = (std::min)(box.left, (int)x);
            box.right = (std::max)(box.right, (int)x + 1);
            box.top = (std::min)(box.top, (int)y);
            box.bottom = (std::max)(box.bottom, (int)y + 1);
        }
    }
    return box;
}

// States set to values the layer's own drawing would never leave behind; after a draw each must
// read back unchanged. The values keep a plain triangle visible, so a missing override shows too.
struct OddState {
    const char* name;
    int kind;  // 0 render, 1 texture stage 0, 2 sampler 0
    DWORD state;
    DWORD value;
};

const OddState kOddStates[] = {
    {"ALPHABLENDENABLE", 0, D3DRS_ALPHABLENDENABLE, FALSE},
    {"SRCBLEND", 0, D3DRS_SRCBLEND, D3DBLEND_ONE},
    {"DESTBLEND", 0, D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {"CULLMODE", 0, D3DRS_CULLMODE, D3DCULL_CW},
    {"LIGHTING", 0, D3DRS_LIGHTING, TRUE},
    {"FILLMODE", 0, D3DRS_FILLMODE, D3DFILL_WIREFRAME},
    {"ZWRITEENABLE", 0, D3DRS_ZWRITEENABLE, TRUE},
    {"FOGENABLE", 0, D3DRS_FOGENABLE, TRUE},
    {"COLOROP", 1, D3DTSS_COLOROP, D3DTOP_ADD},
    {"COLORARG1", 1, D3DTSS_COLORARG1, D3DTA_SPECULAR},
    {"ALPHAOP", 1, D3DTSS_ALPHAOP, D3DTOP_ADD},
    {"MINFILTER", 2, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {"MAGFILTER", 2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
    {"ADDRESSU", 2, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
};
const DWORD kOddFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

inline void SetOddStates(IDirect3DDevice9* d) {
    for (const OddState& s : kOddStates) {
        if (s.kind == 0) d->SetRenderState((D3DRENDERSTATETYPE)s.state, s.value);
        if (s.kind == 1) d->SetTextureStageState(0, (D3DTEXTURESTAGESTATETYPE)s.state, s.value);
        if (s.kind == 2) d->SetSamplerState(0, (D3DSAMPLERSTATETYPE)s.state, s.value);
    }
    d->SetFVF(kOddFvf);
    d->SetTexture(0, nullptr);
}

inline DWORD ReadState(IDirect3DDevice9* d, const OddState& s) {
    DWORD v = 0xDEADBEEF;
    if (s.kind == 0) d->GetRenderState((D3DRENDERSTATETYPE)s.state, &v);
    if (s.kind == 1) d->GetTextureStageState(0, (D3DTEXTURESTAGESTATETYPE)s.state, &v);
    if (s.kind == 2) d->GetSamplerState(0, (D3DSAMPLERSTATETYPE)s.state, &v);
    return v;
}

inline void ExpectOddStates(IDirect3DDevice9* d, const char* after) {
    for (const OddState& s : kOddStates) EXPECT_EQ(ReadState(d, s), s.value) << s.name << " after " << after;
    DWORD fvf = 0;
    d->GetFVF(&fvf);
    EXPECT_EQ(fvf, kOddFvf) << "vertex format after " << after;
    IDirect3DBaseTexture9* texture = nullptr;
    d->GetTexture(0, &texture);
    EXPECT_EQ(texture, nullptr) << "stage 0 texture after " << after;
    if (texture) texture->Release();
}

}  // namespace fx_test
