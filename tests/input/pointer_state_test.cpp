// The places a frame reads for the pointer when clicks come faster than frames: each case is a
// sequence of window messages and frames, and the place each frame reads.
#include "input/pointer_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One step: a press ('d') or release ('u') noted at (x, y), or a frame ('f') that sees the
// button held or not, and the place it must read (the cursor stands at (cx, cy)).
struct Step {
    char what;
    int x, y;     // the note's place, or the cursor's for a frame
    bool held;    // frames: the button is held (by the window system or a noted press)
    int wantX, wantY;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"press and release each seen by their own frame",
     {{'d', 10, 20, false, 0, 0}, {'f', 50, 50, true, 10, 20}, {'f', 60, 60, true, 60, 60},
      {'u', 70, 80, false, 0, 0}, {'f', 90, 90, false, 70, 80}}},
    {"a click within one slow frame: the press's frame, then the release's",
     {{'d', 10, 20, false, 0, 0}, {'u', 12, 22, false, 0, 0}, {'f', 500, 500, true, 10, 20},
      {'f', 500, 500, false, 12, 22}}},
    {"a note is used once: the frames after read the cursor",
     {{'d', 10, 20, false, 0, 0}, {'f', 50, 50, true, 10, 20}, {'u', 30, 40, false, 0, 0},
      {'f', 50, 50, false, 30, 40}, {'f', 55, 55, false, 55, 55}, {'f', 56, 56, true, 56, 56}}},
    {"a press the frame saw no start of is dropped at the frame's end",
     {{'d', 10, 20, false, 0, 0}, {'f', 50, 50, false, 50, 50}, {'f', 51, 51, true, 51, 51}}},
    {"two clicks within one frame: the last one counts",
     {{'d', 1, 1, false, 0, 0}, {'u', 2, 2, false, 0, 0}, {'d', 3, 3, false, 0, 0}, {'u', 4, 4, false, 0, 0},
      {'f', 9, 9, true, 3, 3}, {'f', 9, 9, false, 4, 4}}},
    {"a release outside the window takes no place of an older click",
     {{'u', 5, 5, false, 0, 0}, {'d', 10, 20, false, 0, 0}, {'f', 50, 50, true, 10, 20},
      {'f', 60, 60, false, 60, 60}}},
};

class PointerPlaces : public ::testing::TestWithParam<Case> {};

TEST_P(PointerPlaces, FramesReadWhereTheButtonActed) {
    bool down = false;
    int frame = 0;
    for (const Step& step : GetParam().steps) {
        if (step.what != 'f') {
            NoteLeftButtonAt(step.what == 'd', POINT{step.x, step.y});
            continue;
        }
        POINT place = FramePointerPlace(POINT{step.x, step.y}, step.held && !down, !step.held && down);
        down = step.held;
        ForgetPointerNotes();
        EXPECT_EQ(step.wantX, place.x) << "frame " << frame;
        EXPECT_EQ(step.wantY, place.y) << "frame " << frame;
        ++frame;
    }
    // Nothing carries over into the next case.
    FramePointerPlace(POINT{0, 0}, false, true);
}

INSTANTIATE_TEST_SUITE_P(Clicks, PointerPlaces, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += (isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
                             return name;
                         });

}  // namespace
