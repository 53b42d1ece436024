// ID3DXSprite on a device under Wine, read back from a 64 x 64 render target cleared to blue.
// Where quads land (position, centre, source rectangle, the sprite transform) with texels exactly
// on pixels, colour modulation, alpha blending, the order of many quads across texture changes
// and across the largest batch one draw call holds, the states Begin sets and End restores, the
// calls that must fail, and a device reset with a sprite alive.
#include <gtest/gtest.h>

#include <vector>

#include "d3dx/d3dx9.h"
#include "tests/d3dx/draw_test_util.h"

namespace {

using drawtest::At;
using drawtest::kClearColour;
using drawtest::kTargetSize;
using drawtest::Near;

const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00, kWhite = 0xFFFFFFFF;
const DWORD kCyan = 0xFF00FFFF;

// 8 x 8 texels, one colour per 4 x 4 quadrant: red, green / yellow, white.
std::vector<DWORD> QuadrantTexels() {
    std::vector<DWORD> t(64);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x) t[y * 8 + x] = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kYellow : kWhite);
    return t;
}

class SpriteDraw : public ::testing::Test {
protected:
    void SetUp() override {
        if (!drawtest::Shared().why.empty()) GTEST_SKIP() << drawtest::Shared().why;
        device_ = drawtest::Shared().device.device;
        target_.reset(new drawtest::RenderTarget(device_));
        ASSERT_TRUE(target_->ok());
        ASSERT_EQ(D3DXCreateSprite(device_, &sprite_), S_OK);
        quadrants_ = drawtest::MakeTexture(device_, 8, 8, QuadrantTexels());
        ASSERT_NE(quadrants_, nullptr);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    }

    void TearDown() override {
        if (sprite_) {
            EXPECT_EQ(sprite_->Release(), 0u);
        }
        if (quadrants_) quadrants_->Release();
        target_.reset();
    }

    // Clears, runs `draw` between BeginScene and EndScene, and reads the target back.
    template <class DrawFn>
    std::vector<DWORD> Render(DrawFn draw) {
        target_->Clear();
        device_->BeginScene();
        draw();
        device_->EndScene();
        return target_->Read();
    }

    IDirect3DDevice9* device_ = nullptr;
    std::unique_ptr<drawtest::RenderTarget> target_;
    ID3DXSprite* sprite_ = nullptr;
    IDirect3DTexture9* quadrants_ = nullptr;
};

D3DXMATRIX ScaleThenMove(float scale, float x, float y) {
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, scale, scale, 1.0f);
    D3DXMatrixTranslation(&t, x, y, 0.0f);
    return s * t;
}

// Which rectangle of the target each quadrant colour must fill, every other pixel staying clear.
struct Placement {
    const char* name;
    bool hasRect;
    RECT source;
    D3DXVECTOR3 centre, position;
    D3DXMATRIX transform;
    int left, top;  // where the drawn rectangle's top-left texel lands
    int texel;      // pixels per texel
    UINT texelsWide, texelsHigh;
    int firstTexelX, firstTexelY;  // the source rectangle's corner in the texture
};

TEST_F(SpriteDraw, QuadsLandWherePositionCentreSourceAndTransformSay) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const Placement cases[] = {
        {"position", false, {}, {0, 0, 0}, {10, 20, 0}, identity, 10, 20, 1, 8, 8, 0, 0},
        {"centre", false, {}, {4, 4, 0}, {20, 20, 0}, identity, 16, 16, 1, 8, 8, 0, 0},
        {"source rectangle", true, {2, 2, 7, 5}, {0, 0, 0}, {30, 40, 0}, identity, 30, 40, 1, 5, 3, 2, 2},
        // (0,0) + position (3,4), doubled, moved by (5,7): the corner lands at (11,15).
        {"transform after position", false, {}, {0, 0, 0}, {3, 4, 0}, ScaleThenMove(2, 5, 7), 11, 15, 2, 8, 8, 0, 0},
    };
    std::vector<DWORD> texels = QuadrantTexels();
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX back;
        std::vector<DWORD> pixels = Render([&] {
            ASSERT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
            ASSERT_EQ(sprite_->SetTransform(&c.transform), S_OK);
            ASSERT_EQ(sprite_->GetTransform(&back), S_OK);
            ASSERT_EQ(sprite_->Draw(quadrants_, c.hasRect ? &c.source : nullptr, &c.centre, &c.position, kWhite),
                      S_OK);
            ASSERT_EQ(sprite_->End(), S_OK);
        });
        EXPECT_EQ(0, memcmp(&back, &c.transform, sizeof back));
        ASSERT_EQ(pixels.size(), (size_t)kTargetSize * kTargetSize);
        int right = c.left + c.texel * (int)c.texelsWide, bottom = c.top + c.texel * (int)c.texelsHigh;
        int wrong = 0;
        for (int y = 0; y < (int)kTargetSize; ++y) {
            for (int x = 0; x < (int)kTargetSize; ++x) {
                DWORD expected = kClearColour;
                bool inside = x >= c.left && x < right && y >= c.top && y < bottom;
                if (inside) {
                    int tx = c.firstTexelX + (x - c.left) / c.texel, ty = c.firstTexelY + (y - c.top) / c.texel;
                    // Scaled up, a pixel next to a colour edge mixes the two texels: skip those.
                    bool edge = c.texel > 1 && ((x - c.left) % c.texel == 0 || (x - c.left) % c.texel == c.texel - 1 ||
                                                (y - c.top) % c.texel == 0 || (y - c.top) % c.texel == c.texel - 1) &&
                                (tx % 4 == 0 || tx % 4 == 3 || ty % 4 == 0 || ty % 4 == 3);
                    if (edge) continue;
                    expected = texels[ty * 8 + tx];
                }
                if (!Near(At(pixels, x, y), expected, 0) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << Near(At(pixels, x, y), expected, 0).message();
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SpriteDraw, ColourModulatesAndAlphaBlendsOnlyWithTheFlag) {
    IDirect3DTexture9* halfRed = drawtest::MakeTexture(device_, 4, 4, std::vector<DWORD>(16, 0x80FF0000));
    ASSERT_NE(halfRed, nullptr);
    const struct {
        const char* name;
        DWORD flags;
        IDirect3DTexture9* texture;
        D3DCOLOR colour;
        DWORD expected;
    } cases[] = {
        {"white texel times colour", 0, quadrants_, 0xFF804020, 0xFF804020},
        {"colour alpha kept without blending", 0, quadrants_, 0x40FFFFFF, 0x40FFFFFF},
        {"half-transparent red written as it is", 0, halfRed, kWhite, 0x80FF0000},
        // Every channel, alpha too, is source * a + destination * (1 - a): red at a = 128/255
        // over opaque blue gives alpha 64 + 127, red 128, blue 127.
        {"half-transparent red blended", D3DXSPRITE_ALPHABLEND, halfRed, kWhite, 0xBF80007F},
        // a = 64/255 from the colour: alpha 16 + 191, red and green 64, blue 64 + 191.
        {"blend weight from colour alpha too", D3DXSPRITE_ALPHABLEND, quadrants_, 0x40FFFFFF, 0xCF4040FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The white quadrant of the quadrant texture, or the whole half-red one, at (10,10).
        RECT white = {4, 4, 8, 8};
        D3DXVECTOR3 at(10, 10, 0);
        std::vector<DWORD> pixels = Render([&] {
            ASSERT_EQ(sprite_->Begin(c.flags), S_OK);
            ASSERT_EQ(sprite_->Draw(c.texture, c.texture == quadrants_ ? &white : nullptr, nullptr, &at, c.colour),
                      S_OK);
            ASSERT_EQ(sprite_->End(), S_OK);
        });
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(Near(At(pixels, 11, 11), c.expected, 2));
        EXPECT_TRUE(Near(At(pixels, 14, 14), kClearColour, 0));
    }
    halfRed->Release();
}

TEST_F(SpriteDraw, QueuedQuadsKeepTheirOrderAcrossTexturesAndFullBatches) {
    IDirect3DTexture9* dot = drawtest::MakeTexture(device_, 1, 1, {kWhite});
    IDirect3DTexture9* cyan = drawtest::MakeTexture(device_, 1, 1, {kCyan});
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(cyan, nullptr);
    // More one-pixel quads than one draw call holds (16384), several over every pixel: each pixel
    // shows the colour of the last quad drawn on it. Then red, cyan, red on one pixel: red.
    const UINT kQuads = 20000, kPixels = kTargetSize * kTargetSize;
    auto colourOf = [](UINT i) { return (D3DCOLOR)(0xFF000000 | (i * 2654435761u >> 8)); };
    std::vector<DWORD> pixels = Render([&] {
        ASSERT_EQ(sprite_->Begin(0), S_OK);
        for (UINT i = 0; i < kQuads; ++i) {
            D3DXVECTOR3 at((float)(i % kTargetSize), (float)(i % kPixels / kTargetSize), 0);
            ASSERT_EQ(sprite_->Draw(dot, nullptr, nullptr, &at, colourOf(i)), S_OK);
        }
        D3DXVECTOR3 corner(0, 0, 0);
        ASSERT_EQ(sprite_->Draw(dot, nullptr, nullptr, &corner, kRed), S_OK);
        ASSERT_EQ(sprite_->Draw(cyan, nullptr, nullptr, &corner, kWhite), S_OK);
        ASSERT_EQ(sprite_->Draw(dot, nullptr, nullptr, &corner, kRed), S_OK);
        ASSERT_EQ(sprite_->End(), S_OK);
    });
    ASSERT_EQ(pixels.size(), (size_t)kPixels);
    int wrong = 0;
    for (UINT p = 1; p < kPixels; ++p) {
        UINT last = p + (kQuads - 1 - p) / kPixels * kPixels;
        if (pixels[p] != colourOf(last) && ++wrong <= 5)
            ADD_FAILURE() << "pixel " << p << ": " << Near(pixels[p], colourOf(last), 0).message();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixels[0], kRed);
    dot->Release();
    cyan->Release();
}

TEST_F(SpriteDraw, FlushDrawsTheQueueBeforeEnd) {
    D3DXVECTOR3 at(10, 10, 0);
    std::vector<DWORD> seen;
    Render([&] {
        ASSERT_EQ(sprite_->Begin(0), S_OK);
        ASSERT_EQ(sprite_->Draw(quadrants_, nullptr, nullptr, &at, kWhite), S_OK);
        ASSERT_EQ(sprite_->Flush(), S_OK);
        seen = target_->Read();
        ASSERT_EQ(sprite_->End(), S_OK);
    });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(At(seen, 10, 10), kRed);
    EXPECT_EQ(At(seen, 17, 17), kWhite);
}

struct RenderStateCase {
    D3DRENDERSTATETYPE state;
    DWORD before;       // set by the game before Begin, expected back after End
    DWORD blending;     // what Begin(D3DXSPRITE_ALPHABLEND) sets
    DWORD notBlending;  // what Begin(0) sets
};

TEST_F(SpriteDraw, BeginSetsTheDocumentedStatesAndEndRestoresTheGames) {
    D3DCAPS9 caps;
    ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
    DWORD alphaTest = (caps.AlphaCmpCaps & D3DPCMPCAPS_GREATER) ? TRUE : FALSE;
    const RenderStateCase renderStates[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE, TRUE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE, alphaTest, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, D3DCMP_GREATER, D3DCMP_GREATER},
        {D3DRS_ALPHAREF, 0x7F, 0, 0},
        {D3DRS_CULLMODE, D3DCULL_CW, D3DCULL_NONE, D3DCULL_NONE},
        {D3DRS_LIGHTING, TRUE, FALSE, FALSE},
        {D3DRS_FOGENABLE, TRUE, FALSE, FALSE},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME, D3DFILL_SOLID, D3DFILL_SOLID},
    };
    const struct {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD before, during;
    } stageStates[] = {
        {0, D3DTSS_COLOROP, D3DTOP_SELECTARG2, D3DTOP_MODULATE},
        {0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {1, D3DTSS_COLOROP, D3DTOP_ADD, D3DTOP_DISABLE},
    };
    const struct {
        D3DSAMPLERSTATETYPE type;
        DWORD before, during;
    } samplerStates[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {D3DSAMP_MIPFILTER, D3DTEXF_NONE, D3DTEXF_POINT},
    };
    IDirect3DVertexBuffer9* stream = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &stream, nullptr), S_OK);
    const DWORD kGameFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

    for (DWORD flags : {(DWORD)D3DXSPRITE_ALPHABLEND, (DWORD)0}) {
        SCOPED_TRACE(flags ? "ALPHABLEND" : "no flags");
        for (const auto& r : renderStates) device_->SetRenderState(r.state, r.before);
        for (const auto& t : stageStates) device_->SetTextureStageState(t.stage, t.type, t.before);
        for (const auto& s : samplerStates) device_->SetSamplerState(0, s.type, s.before);
        device_->SetFVF(kGameFvf);
        device_->SetTexture(0, quadrants_);
        device_->SetStreamSource(0, stream, 8, 12);

        device_->BeginScene();
        ASSERT_EQ(sprite_->Begin(flags), S_OK);
        DWORD value = 0;
        for (const auto& r : renderStates) {
            device_->GetRenderState(r.state, &value);
            EXPECT_EQ(value, flags ? r.blending : r.notBlending) << "render state " << r.state << " during";
        }
        for (const auto& t : stageStates) {
            device_->GetTextureStageState(t.stage, t.type, &value);
            EXPECT_EQ(value, t.during) << "stage " << t.stage << " state " << t.type << " during";
        }
        for (const auto& s : samplerStates) {
            device_->GetSamplerState(0, s.type, &value);
            EXPECT_EQ(value, s.during) << "sampler state " << s.type << " during";
        }
        D3DXVECTOR3 at(0, 0, 0);
        ASSERT_EQ(sprite_->Draw(quadrants_, nullptr, nullptr, &at, kWhite), S_OK);
        ASSERT_EQ(sprite_->End(), S_OK);
        device_->EndScene();

        for (const auto& r : renderStates) {
            device_->GetRenderState(r.state, &value);
            EXPECT_EQ(value, r.before) << "render state " << r.state << " after";
        }
        for (const auto& t : stageStates) {
            device_->GetTextureStageState(t.stage, t.type, &value);
            EXPECT_EQ(value, t.before) << "stage " << t.stage << " state " << t.type << " after";
        }
        for (const auto& s : samplerStates) {
            device_->GetSamplerState(0, s.type, &value);
            EXPECT_EQ(value, s.before) << "sampler state " << s.type << " after";
        }
        device_->GetFVF(&value);
        EXPECT_EQ(value, kGameFvf);
        IDirect3DBaseTexture9* texture = nullptr;
        device_->GetTexture(0, &texture);
        EXPECT_EQ(texture, quadrants_);
        if (texture) texture->Release();
        IDirect3DVertexBuffer9* boundStream = nullptr;
        UINT offset = 0, stride = 0;
        device_->GetStreamSource(0, &boundStream, &offset, &stride);
        EXPECT_EQ(boundStream, stream);
        EXPECT_EQ(offset, 8u);
        EXPECT_EQ(stride, 12u);
        if (boundStream) boundStream->Release();
    }
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetTexture(0, nullptr);
    stream->Release();
    // Put back what the other cases rely on.
    for (const auto& r : renderStates) device_->SetRenderState(r.state, r.notBlending);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

TEST_F(SpriteDraw, CallsOutOfOrderOrWithoutATextureFailAndDrawNothing) {
    D3DXVECTOR3 at(10, 10, 0);
    EXPECT_EQ(sprite_->Draw(quadrants_, nullptr, nullptr, &at, kWhite), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->Flush(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite_->Begin(D3DXSPRITE_OBJECTSPACE), D3DERR_INVALIDCALL);
    std::vector<DWORD> pixels = Render([&] {
        ASSERT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
        EXPECT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL);
        EXPECT_EQ(sprite_->Draw(nullptr, nullptr, nullptr, &at, kWhite), D3DERR_INVALIDCALL);
        EXPECT_EQ(sprite_->End(), S_OK);
    });
    ASSERT_FALSE(pixels.empty());
    for (DWORD p : pixels) ASSERT_EQ(p, kClearColour);

    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(sprite_->GetDevice(&device), S_OK);
    EXPECT_EQ(device, device_);
    device->Release();
}

// The sprite keeps nothing in the default pool, so the device resets with it alive, and it
// draws again afterwards.
TEST(SpriteReset, DeviceResetsWithASpriteAliveAndItDrawsAfterwards) {
    if (!drawtest::HaveDisplay()) GTEST_SKIP() << "no X display (DISPLAY is unset): see tools/harness";
    wined3dx::Device own;
    ASSERT_EQ(wined3dx::CreateDevice(own), "");
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(own.device, &sprite), S_OK);
    IDirect3DTexture9* texture = drawtest::MakeTexture(own.device, 2, 2, std::vector<DWORD>(4, kRed));
    ASSERT_NE(texture, nullptr);
    D3DXVECTOR3 at(1, 1, 0);
    for (int round = 0; round < 2; ++round) {
        own.device->BeginScene();
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
        ASSERT_EQ(sprite->Draw(texture, nullptr, nullptr, &at, kWhite), S_OK);
        ASSERT_EQ(sprite->End(), S_OK);
        own.device->EndScene();
        if (round == 1) break;
        ASSERT_EQ(sprite->OnLostDevice(), S_OK);
        D3DPRESENT_PARAMETERS pp = {};
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.hDeviceWindow = own.window;
        ASSERT_EQ(own.device->Reset(&pp), S_OK);
        ASSERT_EQ(sprite->OnResetDevice(), S_OK);
    }
    texture->Release();
    EXPECT_EQ(sprite->Release(), 0u);
    wined3dx::ReleaseDevice(own);
}

}  // namespace
