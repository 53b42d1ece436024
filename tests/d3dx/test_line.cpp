// ID3DXLine on a real device under Wine: where a polyline lands in a render target for width 1 and
// wider lines, the order of Draws gathered between Begin and End, DrawTransform through a matrix,
// the states Begin/End (and a lone Draw) give back,
// the stored settings and argument checks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "d3dx/d3dx9.h"
#include "d3dx/object.h"
#include "tests/d3dx/device_fixture.h"

namespace {

using fx_test::FindLit;
using fx_test::LitBox;

const UINT kSize = 64;

class D3DXLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why = dev_.Create(kSize, kSize);
        if (!why.empty()) GTEST_SKIP() << "no device to draw with: " << why;
        ASSERT_EQ(D3DXCreateLine(dev_.device(), &line_), S_OK);
    }
    void TearDown() override {
        if (line_) line_->Release();
    }

    // Draws one polyline in white on black and returns the pixels.
    std::vector<DWORD> DrawOnBlack(const std::vector<D3DXVECTOR2>& points, float width) {
        EXPECT_EQ(line_->SetWidth(width), S_OK);
        dev_.Clear(0xFF000000);
        dev_.device()->BeginScene();
        EXPECT_EQ(line_->Draw(points.data(), (DWORD)points.size(), 0xFFFFFFFF), S_OK);
        dev_.device()->EndScene();
        return dev_.Pixels();
    }

    // Lit rows in one column, and lit columns in one row.
    int LitInColumn(const std::vector<DWORD>& p, int x) {
        int n = 0;
        for (UINT y = 0; y < kSize; ++y) n += p[y * kSize + x] > 0x404040;
        return n;
    }

    fx_test::TestDevice dev_;
    LPD3DXLINE line_ = nullptr;
};

TEST_F(D3DXLineTest, SegmentsLandWhereTheyAreDrawnAtTheirWidth) {
    struct Case {
        const char* name;
        std::vector<D3DXVECTOR2> points;
        float width;
        LitBox want;  // the box the lit pixels must fill, give or take a pixel on each side
    } cases[] = {
        {"horizontal, width 1", {{8, 20}, {56, 20}}, 1.0f, {8, 20, 56, 21, 0}},
        {"vertical, width 1", {{40, 8}, {40, 56}}, 1.0f, {40, 8, 41, 56, 0}},
        {"horizontal, width 5", {{8, 32}, {56, 32}}, 5.0f, {8, 30, 56, 35, 0}},
        {"vertical, width 3", {{20, 10}, {20, 50}}, 3.0f, {19, 10, 22, 50, 0}},
        {"corner of two segments, width 1", {{10, 10}, {50, 10}, {50, 50}}, 1.0f, {10, 10, 51, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DWORD> pixels = DrawOnBlack(c.points, c.width);
        LitBox lit = FindLit(pixels, kSize, kSize);
        ASSERT_FALSE(lit.Empty()) << "nothing drawn";
        EXPECT_NEAR(lit.left, c.want.left, 1);
        EXPECT_NEAR(lit.top, c.want.top, 1);
        EXPECT_NEAR(lit.right, c.want.right, 1);
        EXPECT_NEAR(lit.bottom, c.want.bottom, 1);
    }
}

TEST_F(D3DXLineTest, WidthIsMeasuredAcrossTheLine) {
    const float widths[] = {1.0f, 4.0f, 9.0f};
    for (float w : widths) {
        SCOPED_TRACE(w);
        std::vector<DWORD> pixels = DrawOnBlack({{4, 32}, {60, 32}}, w);
        EXPECT_NEAR(LitInColumn(pixels, 32), w, 1.0);
        EXPECT_EQ(LitInColumn(pixels, 1), 0) << "drawn past the start";
        EXPECT_EQ(LitInColumn(pixels, 62), 0) << "drawn past the end";
    }
}

TEST_F(D3DXLineTest, ColourAndAlphaBlendOverTheTarget) {
    ASSERT_EQ(line_->SetWidth(3.0f), S_OK);
    D3DXVECTOR2 points[] = {{8, 32}, {56, 32}};
    dev_.Clear(0xFF000000);
    dev_.device()->BeginScene();
    EXPECT_EQ(line_->Draw(points, 2, 0xFF00FF00), S_OK);     // opaque green
    points[0].y = points[1].y = 16;
    EXPECT_EQ(line_->Draw(points, 2, 0x80FF0000), S_OK);     // half-transparent red
    dev_.device()->EndScene();
    std::vector<DWORD> p = dev_.Pixels();
    EXPECT_EQ(p[32 * kSize + 32], 0x0000FF00u);
    DWORD red = (p[16 * kSize + 32] >> 16) & 0xFF;
    EXPECT_NEAR((int)red, 0x80, 3) << "alpha 0x80 over black";
    EXPECT_EQ(p[16 * kSize + 32] & 0xFFFF, 0u);
}

// Inside Begin/End the Draws are gathered by kind; whatever the kinds, each lands over the ones
// drawn before it, as if each had gone to the device at once.
TEST_F(D3DXLineTest, GatheredDrawsKeepTheirOrder) {
    struct Stroke {
        float width;
        D3DCOLOR colour;
        D3DXVECTOR2 from, to;
    };
    // Across row 32: wide red, thin green over it, wide blue over both at column 40, thin white
    // over the blue at column 44, and a wide yellow of its own at row 50.
    const Stroke strokes[] = {
        {5.0f, 0xFFFF0000, {8, 32}, {56, 32}},  {1.0f, 0xFF00FF00, {8, 32}, {56, 32}},
        {1.0f, 0xFF00FF00, {20, 8}, {20, 56}},  {7.0f, 0xFF0000FF, {40, 8}, {40, 56}},
        {1.0f, 0xFFFFFFFF, {44, 8}, {44, 56}},  {3.0f, 0xFFFFFF00, {8, 50}, {56, 50}},
    };
    struct Probe {
        int x, y;
        DWORD want;
    } probes[] = {
        {12, 31, 0xFF0000}, {12, 32, 0x00FF00}, {20, 20, 0x00FF00}, {40, 32, 0x0000FF},
        {44, 32, 0xFFFFFF}, {44, 50, 0xFFFF00}, {30, 50, 0xFFFF00},
    };
    dev_.Clear(0xFF000000);
    dev_.device()->BeginScene();
    ASSERT_EQ(line_->Begin(), S_OK);
    for (const Stroke& s : strokes) {
        ASSERT_EQ(line_->SetWidth(s.width), S_OK);
        D3DXVECTOR2 points[] = {s.from, s.to};
        EXPECT_EQ(line_->Draw(points, 2, s.colour), S_OK);
    }
    ASSERT_EQ(line_->End(), S_OK);
    dev_.device()->EndScene();
    std::vector<DWORD> p = dev_.Pixels();
    for (const Probe& probe : probes) {
        EXPECT_EQ(p[probe.y * kSize + probe.x] & 0xFFFFFF, probe.want) << "at (" << probe.x << ", " << probe.y << ")";
    }
}

TEST_F(D3DXLineTest, DrawTransformPlacesClipSpaceThroughTheViewport) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Clip space x from -0.5 to 0.5 at y 0: pixels 16 to 48 on the middle row.
    D3DXVECTOR3 across[] = {{-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}};
    dev_.Clear(0xFF000000);
    dev_.device()->BeginScene();
    EXPECT_EQ(line_->DrawTransform(across, 2, &identity, 0xFFFFFFFF), S_OK);
    dev_.device()->EndScene();
    LitBox lit = FindLit(dev_.Pixels(), kSize, kSize);
    ASSERT_FALSE(lit.Empty());
    EXPECT_NEAR(lit.left, 16, 1);
    EXPECT_NEAR(lit.right, 48, 1);
    EXPECT_NEAR(lit.top, 32, 1);

    // A point behind the eye (w < 0) takes its segments with it; nothing else is drawn here.
    D3DXMATRIX flip = identity;
    flip._44 = -1.0f;
    dev_.Clear(0xFF000000);
    dev_.device()->BeginScene();
    EXPECT_EQ(line_->DrawTransform(across, 2, &flip, 0xFFFFFFFF), S_OK);
    dev_.device()->EndScene();
    EXPECT_TRUE(FindLit(dev_.Pixels(), kSize, kSize).Empty());
}

TEST_F(D3DXLineTest, StatesComeBackAfterDrawAndAfterEnd) {
    IDirect3DDevice9* d = dev_.device();
    D3DXVECTOR2 points[] = {{8, 32}, {56, 32}};
    const float widths[] = {1.0f, 4.0f};
    for (float w : widths) {
        SCOPED_TRACE(w);
        line_->SetWidth(w);
        fx_test::SetOddStates(d);
        dev_.Clear(0xFF000000);
        d->BeginScene();
        EXPECT_EQ(line_->Draw(points, 2, 0xFFFFFFFF), S_OK);
        fx_test::ExpectOddStates(d, "a lone Draw");

        ASSERT_EQ(line_->Begin(), S_OK);
        EXPECT_EQ(line_->Begin(), D3DERR_INVALIDCALL) << "Begin twice";
        EXPECT_EQ(line_->Draw(points, 2, 0xFFFFFFFF), S_OK);
        DWORD blend = 0;
        d->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        EXPECT_EQ(blend, (DWORD)TRUE) << "the line's own state between Begin and End";
        ASSERT_EQ(line_->End(), S_OK);
        d->EndScene();
        fx_test::ExpectOddStates(d, "End");
        // The odd states did not stop the line from drawing (wireframe, culling, lighting...).
        EXPECT_FALSE(FindLit(dev_.Pixels(), kSize, kSize).Empty());
    }
    EXPECT_EQ(line_->End(), D3DERR_INVALIDCALL) << "End without Begin";
}

// The antialias flag is the one state a line sets apart from its fixed table: it too comes back,
// whichever way it differed from the device's.
TEST_F(D3DXLineTest, AntialiasStateComesBackAfterEnd) {
    IDirect3DDevice9* d = dev_.device();
    D3DXVECTOR2 points[] = {{8, 32}, {56, 32}};
    const BOOL values[] = {FALSE, TRUE};
    for (BOOL device : values) {
        for (BOOL line : values) {
            d->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, device);
            line_->SetAntialias(line);
            d->BeginScene();
            ASSERT_EQ(line_->Begin(), S_OK);
            EXPECT_EQ(line_->Draw(points, 2, 0xFFFFFFFF), S_OK);
            DWORD during = 0;
            d->GetRenderState(D3DRS_ANTIALIASEDLINEENABLE, &during);
            EXPECT_EQ(during, static_cast<DWORD>(line)) << "device " << device << " line " << line;
            ASSERT_EQ(line_->End(), S_OK);
            d->EndScene();
            DWORD after = 0;
            d->GetRenderState(D3DRS_ANTIALIASEDLINEENABLE, &after);
            EXPECT_EQ(after, static_cast<DWORD>(device)) << "device " << device << " line " << line;
        }
    }
    line_->SetAntialias(FALSE);
}

TEST_F(D3DXLineTest, SettingsAreKeptAndArgumentsChecked) {
    EXPECT_EQ(line_->GetWidth(), 1.0f);
    EXPECT_EQ(line_->GetPattern(), 0xFFFFFFFFu);
    EXPECT_EQ(line_->GetPatternScale(), 1.0f);
    EXPECT_FALSE(line_->GetAntialias());
    EXPECT_FALSE(line_->GetGLLines());
    EXPECT_EQ(line_->SetWidth(2.5f), S_OK);
    EXPECT_EQ(line_->SetWidth(0.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(line_->SetWidth(-1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(line_->GetWidth(), 2.5f);
    EXPECT_EQ(line_->SetPattern(0x00FF00FF), S_OK);
    EXPECT_EQ(line_->GetPattern(), 0x00FF00FFu);
    EXPECT_EQ(line_->SetPatternScale(3.0f), S_OK);
    EXPECT_EQ(line_->GetPatternScale(), 3.0f);
    EXPECT_EQ(line_->SetAntialias(TRUE), S_OK);
    EXPECT_TRUE(line_->GetAntialias());
    EXPECT_EQ(line_->SetGLLines(TRUE), S_OK);
    EXPECT_TRUE(line_->GetGLLines());
    EXPECT_EQ(line_->OnLostDevice(), S_OK);
    EXPECT_EQ(line_->OnResetDevice(), S_OK);

    D3DXVECTOR2 one[] = {{1, 1}};
    EXPECT_EQ(line_->Draw(one, 1, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(line_->Draw(nullptr, 2, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(line_->DrawTransform(nullptr, 2, nullptr, 0xFFFFFFFF), D3DERR_INVALIDCALL);

    LPDIRECT3DDEVICE9 got = nullptr;
    ASSERT_EQ(line_->GetDevice(&got), S_OK);
    EXPECT_EQ(got, dev_.device());
    got->Release();
    EXPECT_EQ(D3DXCreateLine(nullptr, &line_), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateLine(dev_.device(), nullptr), D3DERR_INVALIDCALL);
}

TEST_F(D3DXLineTest, ReleasingFreesTheLineAndItsDeviceReference) {
    long live = LiveD3DXObjects();
    LPD3DXLINE other = nullptr;
    ASSERT_EQ(D3DXCreateLine(dev_.device(), &other), S_OK);
    EXPECT_EQ(LiveD3DXObjects(), live + 1);
    ASSERT_EQ(other->Begin(), S_OK);  // released while begun: the states still come back
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(LiveD3DXObjects(), live);
}

}  // namespace
