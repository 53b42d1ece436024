// The layer's drawing objects across a device reset, as a game that gets its lost full-screen
// device back makes one: OnLostDevice, the device's Reset, OnResetDevice. The reset succeeds with
// the objects alive (a device refuses it while anything of the default pool is still held, as
// the control case shows), and the sprite, the line, a font, a mesh and a texture draw the same
// picture afterwards; the effect keeps the technique it was given. Windows only; needs an X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "tests/d3dx/draw_test_util.h"
#include "tests/d3dx/wine_d3dx.h"

namespace {

const UINT kSize = 64;

// The picture in the back buffer, row after row.
std::vector<DWORD> BackBufferPixels(IDirect3DDevice9* device) {
    std::vector<DWORD> pixels;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        pixels.resize(kSize * kSize);
        for (UINT y = 0; y < kSize; ++y)
            for (UINT x = 0; x < kSize; ++x)
                pixels[y * kSize + x] = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                                       static_cast<size_t>(y) * locked.Pitch)[x] &
                                        0xFFFFFF;
        copy->UnlockRect();
    }
    if (copy) copy->Release();
    if (back) back->Release();
    return pixels;
}

class DeviceReset : public ::testing::Test {
protected:
    void SetUp() override {
        if (!drawtest::HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
        std::string why = wined3dx::CreateDevice(own_);
        ASSERT_EQ(why, "");
        ASSERT_EQ(own_.device->Reset(&Parameters()), S_OK) << "the device at the test's size";
        device_ = own_.device;
        ASSERT_EQ(D3DXCreateSprite(device_, &sprite_), S_OK);
        ASSERT_EQ(D3DXCreateLine(device_, &line_), S_OK);
        ASSERT_EQ(D3DXCreateFontA(device_, 16, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  NONANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial", &font_),
                  S_OK);
        ASSERT_EQ(D3DXCreateSphere(device_, 0.6f, 12, 8, &sphere_, nullptr), S_OK);
        ASSERT_EQ(D3DXCreateEffectFromFileA(device_, KESTRANE_SOURCE_DIR "/assets/Shaders/font.fx", nullptr, nullptr,
                                            0, nullptr, &effect_, nullptr),
                  S_OK);
        std::vector<DWORD> quadrants(16 * 16);
        for (UINT y = 0; y < 16; ++y)
            for (UINT x = 0; x < 16; ++x) quadrants[y * 16 + x] = (x < 8) == (y < 8) ? 0xFFFF0000 : 0xFF00FF00;
        texture_ = drawtest::MakeTexture(device_, 16, 16, quadrants);
        ASSERT_NE(texture_, nullptr);
    }
    void TearDown() override {
        if (texture_) texture_->Release();
        if (effect_) effect_->Release();
        if (sphere_) sphere_->Release();
        if (font_) font_->Release();
        if (line_) line_->Release();
        if (sprite_) sprite_->Release();
        wined3dx::ReleaseDevice(own_);
    }

    D3DPRESENT_PARAMETERS& Parameters() {
        std::memset(&parameters_, 0, sizeof parameters_);
        parameters_.BackBufferWidth = parameters_.BackBufferHeight = kSize;
        parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters_.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters_.Windowed = TRUE;
        parameters_.hDeviceWindow = own_.window;
        return parameters_;
    }

    // Every object draws once, each setting the states it needs, as a frame would after a reset
    // returned them to their defaults.
    std::vector<DWORD> Scene() {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202040, 1.0f, 0);
        device_->BeginScene();
        D3DXMATRIX identity, view, projection;
        D3DXMatrixIdentity(&identity);
        D3DXVECTOR3 eye(0, 0, -2), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1.0f, 0.1f, 10.0f);
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetTransform(D3DTS_VIEW, &view);
        device_->SetTransform(D3DTS_PROJECTION, &projection);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF8080FF);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        device_->SetTexture(0, nullptr);
        sphere_->DrawSubset(0);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);

        D3DXVECTOR3 corner(4, 4, 0);
        sprite_->Begin(D3DXSPRITE_ALPHABLEND);
        sprite_->Draw(texture_, nullptr, nullptr, &corner, 0xFFFFFFFF);
        sprite_->End();
        const D3DXVECTOR2 diagonal[] = {D3DXVECTOR2(2, 60), D3DXVECTOR2(60, 34)};
        line_->SetWidth(2.0f);
        line_->Draw(diagonal, 2, 0xFFFFFF00);
        RECT text = {24, 40, 64, 64};
        font_->DrawTextA(nullptr, "Ag", -1, &text, DT_LEFT | DT_TOP | DT_NOCLIP, 0xFFFFFFFF);
        device_->EndScene();
        return BackBufferPixels(device_);
    }

    HRESULT ResetAsAGameDoes() {
        sprite_->OnLostDevice();
        line_->OnLostDevice();
        font_->OnLostDevice();
        effect_->OnLostDevice();
        HRESULT result = device_->Reset(&Parameters());
        if (FAILED(result)) return result;
        sprite_->OnResetDevice();
        line_->OnResetDevice();
        font_->OnResetDevice();
        effect_->OnResetDevice();
        return result;
    }

    wined3dx::Device own_;
    IDirect3DDevice9* device_ = nullptr;
    D3DPRESENT_PARAMETERS parameters_;
    ID3DXSprite* sprite_ = nullptr;
    ID3DXLine* line_ = nullptr;
    ID3DXFont* font_ = nullptr;
    ID3DXMesh* sphere_ = nullptr;
    ID3DXEffect* effect_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(DeviceReset, EveryObjectDrawsTheSamePictureAfterTheReset) {
    const std::vector<DWORD> before = Scene();
    ASSERT_EQ(before.size(), kSize * kSize);
    // The scene is more than the clear colour: each object left pixels of its own.
    const DWORD kExpected[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0xFFFFFF, 0x8080FF};
    for (DWORD colour : kExpected)
        EXPECT_NE(std::find(before.begin(), before.end(), colour), before.end()) << std::hex << colour;

    ASSERT_EQ(ResetAsAGameDoes(), S_OK);
    EXPECT_EQ(Scene(), before);
    // Twice more: nothing builds up from one reset to the next.
    ASSERT_EQ(ResetAsAGameDoes(), S_OK);
    ASSERT_EQ(ResetAsAGameDoes(), S_OK);
    EXPECT_EQ(Scene(), before);

}

TEST_F(DeviceReset, TheEffectKeepsItsTechniqueThroughTheReset) {
    D3DXHANDLE technique = effect_->GetTechnique(0);
    ASSERT_NE(technique, nullptr);
    ASSERT_EQ(effect_->SetTechnique(technique), S_OK);
    ASSERT_EQ(ResetAsAGameDoes(), S_OK);
    EXPECT_EQ(effect_->GetCurrentTechnique(), technique);
    EXPECT_EQ(effect_->GetTechnique(0), technique);
}

// The control: the device does refuse a reset while a default-pool resource lives, so the
// successful resets above show that the objects hold none.
TEST_F(DeviceReset, ADefaultPoolBufferStillHeldBlocksTheReset) {
    IDirect3DVertexBuffer9* held = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, &held, nullptr), S_OK);
    EXPECT_EQ(ResetAsAGameDoes(), D3DERR_INVALIDCALL);
    held->Release();
    EXPECT_EQ(ResetAsAGameDoes(), S_OK);
}

}  // namespace
