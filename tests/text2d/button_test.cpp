// The interface's platform-free rules: colour packing at its edges, the bounded scratch text,
// and the buttons' set-up, hit testing (inclusive edges, click versus hold, dragging on and
// off), state images and hover pulse over frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/pointer_state.h"
#include "text2d/button.h"
#include "text2d/colour.h"
#include "text2d/text_buffer.h"

namespace {

// Packed bytes run alpha, red, green, blue from the top, though PackColour takes r, g, b, a. In
// the fourth row alpha 68 becomes 44, red 128 becomes 80, green 64 becomes 40 and blue 26 becomes
// 1A, giving 0x4480401A.
TEST(Colour, PackingClampsAndRoundsEachComponent) {
    struct Case {
        float r, g, b, a;
        D3DCOLOR packed;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0x00000000},
        {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFF},
        {2.0f, -1.0f, 1.5f, -0.5f, 0x00FF00FF},               // out of range clamps
        {0.5f, 0.25f, 0.1f, 68.0f / 255.0f, 0x4480401A},      // 127.5+.5 -> 128, 63.75+.5 -> 64, 25.5+.5 -> 26
        {0.0019f, 0.0021f, 0.998f, 0.26666668f, 0x440001FE},  // 0.48 -> 0, 0.54 -> 1, 254.99 -> 254
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackColour(c.r, c.g, c.b, c.a), c.packed) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
}

// The round trip holds because a byte divided by 255 and multiplied back lands within a tiny float
// error of itself, and the added half before truncation absorbs that error.
TEST(Colour, UnpackingIsEachByteOver255AndPacksBackToItself) {
    const D3DCOLOR colours[] = {0xFF003DF5, 0xFF00B8F5, 0x80FFFFFF, 0x00000001, 0xFF9B9B9B};
    for (D3DCOLOR c : colours) {
        ColourF f = UnpackColour(c);
        EXPECT_FLOAT_EQ(f.a, static_cast<float>(c >> 24) / 255.0f);
        EXPECT_FLOAT_EQ(f.r, static_cast<float>((c >> 16) & 0xFF) / 255.0f);
        EXPECT_FLOAT_EQ(f.b, static_cast<float>(c & 0xFF) / 255.0f);
        // Green is not compared on its own above; a wrong green shows up only here.
        EXPECT_EQ(PackColour(f.r, f.g, f.b, f.a), c);
    }
}

TEST(TextBuffer, LongTextsAreCutAt63CharactersAndNothingPastTheBuffer) {
    // A guard after the buffer would catch a write past it under the sanitizers; here the
    // terminator's place is checked directly.
    std::string longName(500, 'x');
    // The 500 characters fill the buffer on their own, so the " (F)" after them is cut as well.
    FormatText("%s (F)", longName.c_str());
    EXPECT_EQ(std::strlen(g_textBuffer), kTextBufferSize - 1);
    EXPECT_EQ(g_textBuffer[kTextBufferSize - 1], '\0');
    // Short and empty texts follow the full buffer on purpose: leftovers of the long text would
    // show in the result.
    EXPECT_STREQ(FormatText("x%i", 300), "x300");
    EXPECT_STREQ(FormatText("%s", ""), "");
}

// The pointer state the frame driver would have read this frame.
void Pointer(int x, int y, bool down, bool released) {
    g_cursorPos.x = x;
    g_cursorPos.y = y;
    // The two flags are set independently. Click mode, Update(0), answers to released, while hold
    // mode, Update(1), follows down.
    g_leftButtonDown = down;
    g_leftButtonReleased = released;
}

// Each test gets a new Button, but the pointer state is global and outlives a test, so SetUp
// resets it too.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 100 x 39 with its bottom-left corner at (1130, 239): x 1130-1230, y 200-239.
        button.ButtonSetup(1130.0f, 239.0f, 100, 39, true, nullptr, "Resume", 1, 2, 0xFF003DF5, 0xFF00B8F5,
                           0xFFFFFFFF);
        Pointer(0, 0, false, false);
    }
    Button button;
};

TEST_F(ButtonTest, SetupStoresEverythingAndKeepsImagesWhenGivenNone) {
    // Made-up addresses, which the test only compares.
    IDirect3DTexture9* images[4] = {reinterpret_cast<IDirect3DTexture9*>(0x10), nullptr,
                                    reinterpret_cast<IDirect3DTexture9*>(0x30), nullptr};
    button.ButtonSetup(1.0f, 2.0f, 3, 4, false, images, "a", 2, 5, 0x80FF0000, 0x11223344, 0x55667788);
    EXPECT_EQ(button.textures[0], images[0]);
    EXPECT_EQ(button.textures[2], images[2]);
    EXPECT_FLOAT_EQ(button.fillColour.r, 1.0f);
    EXPECT_FLOAT_EQ(button.fillColour.a, 128.0f / 255.0f);
    EXPECT_EQ(button.borderColour, 0x11223344u);
    EXPECT_FALSE(button.enabled);
    // Moved off its starting value so that the second set-up can be seen to put 0.02 back.
    button.pulse = 0.5f;
    button.ButtonSetup(1.0f, 2.0f, 3, 4, true, nullptr, "b", 2, 5, 0, 0, 0);
    EXPECT_EQ(button.textures[0], images[0]) << "no images given leaves the old ones";
    EXPECT_FLOAT_EQ(button.pulse, 0.02f);
    EXPECT_EQ(button.caption, "b");
}

// With both edges included, a button 100 wide and 39 high answers on 101 columns and 40 rows: x
// 1130 to 1230, y 239 - 39 = 200 to 239. The four outside cases each miss by one pixel on one
// side.
TEST_F(ButtonTest, HoverIncludesEveryEdge) {
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {1130, 200, true}, {1230, 239, true}, {1230, 200, true}, {1130, 239, true}, {1180, 220, true},
        {1129, 220, false}, {1231, 220, false}, {1180, 199, false}, {1180, 240, false},
    };
    for (const Case& c : cases) {
        Pointer(c.x, c.y, false, false);
        button.Update(0);
        EXPECT_EQ(button.hovered, c.inside) << c.x << "," << c.y;
    }
}

TEST_F(ButtonTest, ClickIsAReleaseOverTheButtonEvenWhenDisabled) {
    button.pulse = 0.1f;
    Pointer(1180, 220, false, true);
    EXPECT_TRUE(button.Update(0));
    EXPECT_FLOAT_EQ(button.pulse, 0.02f);
    // The button stays disabled to the end of the test. Click mode ignores the flag, so the two
    // refusals below come from the pointer alone.
    button.enabled = false;
    EXPECT_TRUE(button.Update(0)) << "click mode does not consult the enable flag";
    Pointer(1180, 220, true, false);
    EXPECT_FALSE(button.Update(0)) << "holding is not a click";
    Pointer(1000, 220, false, true);
    EXPECT_FALSE(button.Update(0)) << "released elsewhere";
}

// The steps share one button and must run in this order, since each result depends on the earlier
// frames. The second step is refused because the press began outside; only the third step, with
// the button up, lets the fourth count as a new press.
TEST_F(ButtonTest, HoldLatchesOnPressOverTheButtonAndLastsUntilRelease) {
    struct Step {
        int x;
        bool down;
        bool held;
    } drag[] = {
        {1000, true, false},  // pressed outside...
        {1180, true, false},  // ...and dragged on: not held
        {1180, false, false},
        {1180, true, true},   // pressed over it
        {1000, true, true},   // dragged off: still held
        {1000, false, false}, // released
        {1180, false, false},
    };
    for (const Step& s : drag) {
        // Released stays false even in the steps where the button comes up, so a hold ends when
        // down turns false.
        Pointer(s.x, 220, s.down, false);
        EXPECT_EQ(button.Update(1), s.held) << "x " << s.x << (s.down ? " down" : " up");
    }
    // The last step left the mouse button up, so the next frame is a fresh press over the button
    // and only the enable flag can refuse it.
    button.enabled = false;
    Pointer(1180, 220, true, false);
    EXPECT_FALSE(button.Update(1)) << "a disabled button is not held";
}

// In mode 0 a disabled button takes slot 1 whether hovered or not; an enabled one takes 0 at rest,
// 2 under the cursor and 3 when also pressed. Mode 1 shows slot 1 for its hovered case and 0 for
// the other.
TEST_F(ButtonTest, StateImageFollowsEnableHoverAndPressWithoutRecomputingHover) {
    struct Case {
        int mode;
        bool enabled, hovered, down;
        int slot;
    } cases[] = {
        {0, false, true, true, 1}, {0, false, false, false, 1}, {0, true, false, true, 0},
        {0, true, true, false, 2}, {0, true, true, true, 3},    {1, true, true, false, 1},
        {1, false, false, true, 0}, {2, true, true, true, 0},
    };
    for (const Case& c : cases) {
        button.enabled = c.enabled;
        button.hovered = c.hovered;
        Pointer(0, 0, c.down, false);   // far away: the last Update's hover counts
        EXPECT_EQ(button.StateSlot(c.mode), c.slot) << "mode " << c.mode << " enabled " << c.enabled
                                                    << " hovered " << c.hovered << " down " << c.down;
    }
}

// Set-up leaves the pulse at 0.02 and each hovered frame adds 0.011. The fifth frame reaches
// 0.075, which is past 0.07, so the sixth jumps to 0.1 and the pulse then stays there.
TEST_F(ButtonTest, PulseGrowsToFullThenJumpsAndShrinksToZero) {
    button.hovered = true;
    const float growing[] = {0.031f, 0.042f, 0.053f, 0.064f, 0.075f, 0.1f, 0.1f};
    for (float expected : growing) {
        EXPECT_EQ(button.StepPulse(0, 0), 0);
        EXPECT_NEAR(button.pulse, expected, 1e-6f);
    }
    button.hovered = false;
    int frames = 0;
    // Nine steps leave 0.1 - 0.099 = 0.001, still above zero, so a tenth is needed. The limit of
    // 20 keeps a pulse that never shrinks from hanging the test.
    while (button.pulse > 0.0f && frames < 20) {
        button.StepPulse(0, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 10) << "0.1 shrinks by 0.011 a frame";
    button.StepPulse(0, 0);
    EXPECT_EQ(button.pulse, 0.0f) << "an undershoot is set back to exactly 0";
}

TEST_F(ButtonTest, PulseEdgeValuesAndOtherModes) {
    button.hovered = true;
    button.pulse = 0.07f;
    button.StepPulse(0, 0);
    EXPECT_EQ(button.pulse, 0.07f) << "exactly full stays";
    // Any other mode breathes between 0.02 and 0.07 whatever the cursor does.
    button.hovered = false;
    // 0.075 is above 0.07, so the first step takes 0.011 off; 0.064 is below it, so the second
    // adds it back. Mode 0 would go on shrinking here, as the button is not hovered.
    button.pulse = 0.075f;
    button.StepPulse(1, 0);
    EXPECT_NEAR(button.pulse, 0.064f, 1e-6f);
    button.StepPulse(1, 0);
    EXPECT_NEAR(button.pulse, 0.075f, 1e-6f);
    // Disabled: the next image of the pair, at the full 0.1.
    button.enabled = false;
    // The second argument is the image slot: it came back unchanged for the enabled button in the
    // growing test, and comes back one higher here.
    EXPECT_EQ(button.StepPulse(0, 2), 3);
    EXPECT_EQ(button.pulse, 0.1f);
}

}  // namespace
