// The chest's data as a new game has it: the object exists before start-up and rests closed, its
// placement puts its anchor where its caption and reach test expect it, every start item is in
// the catalogue, and its items fill its first slots in table order with their own counts. Then
// its opening and closing: the container's mark, the lid's playback and the sound, together.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/sound_effects.h"
#include "tests/audio/wave_bytes.h"
#include "world/chest.h"

namespace {

TEST(Chest, ExistsBeforeStartUpAndRestsClosed) {
    ASSERT_NE(nullptr, g_chest);
    EXPECT_EQ(Stopped, g_chest->Mode);
    EXPECT_EQ(nullptr, g_chest->Container);
    EXPECT_EQ(0.0f, g_chest->PositionX());
}

// The anchor, offset in the model's own space, goes through the model's scale, turn and move:
// the chest stands near the player's start, about (-3.891, 72.5, -5.219).
TEST(Chest, PlacementPutsTheAnchorNearTheStart) {
    WorldObject chest;
    const D3DXMATRIX world = ChestPlacement();
    chest.PlaceAt(world, ChestAnchorOffset());
    EXPECT_NEAR(-3.891, chest.PositionX(), 1e-3);
    EXPECT_NEAR(72.5, chest.PositionY(), 1e-3);
    EXPECT_NEAR(-5.219, chest.PositionZ(), 1e-3);
    EXPECT_EQ(0, std::memcmp(&world, &chest.World, sizeof world)) << "the model is drawn with the placement";
    // The anchor keeps the placement's orientation and scale: only the offset moves it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(world.m[row][col], chest.Anchor.m[row][col]);
}

// A start item whose name the catalogue does not know would silently go missing from the chest.
TEST(Chest, EveryStartItemIsInTheCatalogue) {
    for (int i = 0; i < kChestStartItemCount; ++i)
        EXPECT_NE(nullptr, FindCatalogueItem(kChestStartItems[i].name)) << kChestStartItems[i].name;
    EXPECT_EQ(static_cast<size_t>(kChestStartItemCount), ChestStartContents().size());
}

TEST(Chest, ItsItemsFillTheFirstSlotsInTableOrder) {
    WorldObject chest;
    FillChest(chest);
    ASSERT_NE(nullptr, chest.Container);
    const Inventory& inventory = *chest.Container;
    ASSERT_EQ(static_cast<size_t>(kChestSlots), inventory.slots.size());
    ASSERT_LT(kChestStartItemCount, static_cast<int>(kChestSlots)) << "free slots are left for storing";
    for (int i = 0; i < kChestStartItemCount; ++i) {
        const ChestStartItem& s = kChestStartItems[i];
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(inventory.slots[i].empty);
        EXPECT_EQ(s.name, inventory.slots[i].name);
        EXPECT_EQ(s.count ? s.count : FindCatalogueItem(s.name)->count, inventory.slots[i].count);
    }
    for (size_t i = kChestStartItemCount; i < inventory.slots.size(); ++i) EXPECT_TRUE(inventory.slots[i].empty) << i;
    EXPECT_EQ(kChestStartItemCount, inventory.occupied);
    EXPECT_EQ(kChestName, inventory.title);
    EXPECT_TRUE(inventory.storeAllEnabled);
    EXPECT_TRUE(inventory.lootAllEnabled);
    EXPECT_FALSE(inventory.open);
}

// Counts the plays: every play of an effect starts one voice. Nothing ever plays out.
class PlayCounter : public VoiceEngine {
public:
    IXAudio2SourceVoice* Prepare(const SoundEffect&) override {
        return reinterpret_cast<IXAudio2SourceVoice*>(static_cast<std::uintptr_t>(++prepared * 16));
    }
    void Start(IXAudio2SourceVoice*) override { ++plays; }
    bool Finished(IXAudio2SourceVoice*) override { return false; }
    void Destroy(IXAudio2SourceVoice*) override {}
    int prepared = 0, plays = 0;
};

// The chest's sound loaded from a small wave file and playing into the counter.
class ChestOpening : public ::testing::Test {
protected:
    void SetUp() override {
        g_voiceEngine = &engine_;
        std::vector<std::uint8_t> bytes = wavetest::Riff(
            {wavetest::MakeChunk("fmt ", wavetest::Format(1, 1, 44100, 16)), wavetest::MakeChunk("data", wavetest::Bytes(64))});
        MemoryWaveFile file(bytes);
        ASSERT_TRUE(LoadWave(file, g_chestOpenSound, nullptr));
        PrepareSoundEffect(g_chestOpenSound, 0.4f);
    }
    void TearDown() override {
        ReleaseSoundEffect(g_chestOpenSound);
        g_voiceEngine = nullptr;
    }
    PlayCounter engine_;
};

// F, then Escape, then Escape again: only a real change of the chest moves the lid and plays.
TEST_F(ChestOpening, TheLidAndTheSoundFollowTheContainersMark) {
    struct Step {
        const char* what;
        void (*act)(WorldObject&);
        bool open;
        AnimationMode mode;
        int plays;
    };
    const Step steps[] = {
        {"a close before any opening", CloseChest, false, Stopped, 0},
        {"opening", OpenChest, true, PlayForwardOnce, 1},
        {"closing", CloseChest, false, PlayBackwardOnce, 2},
        {"a second close", CloseChest, false, PlayBackwardOnce, 2},
        {"opening again", OpenChest, true, PlayForwardOnce, 3},
    };
    WorldObject chest;
    FillChest(chest);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(chest);
        EXPECT_EQ(step.open, chest.Container->open);
        EXPECT_EQ(step.mode, chest.Mode);
        EXPECT_EQ(step.plays, engine_.plays);
    }
}

// A chest whose model did not load has no container: closing it is silent and leaves it resting.
TEST_F(ChestOpening, AChestOutOfTheWorldStaysShutAndSilent) {
    WorldObject chest;
    CloseChest(chest);
    EXPECT_EQ(nullptr, chest.Container);
    EXPECT_EQ(Stopped, chest.Mode);
    EXPECT_EQ(0, engine_.plays);
}

}  // namespace
