// The chest on a real device under Wine: what start-up leaves in it, how models are drawn (rigid
// meshes straight from their bind pose with their frame's matrix and never a vertex lock, skinned
// meshes skinned anew at every draw, a material whose texture is missing drawn untextured, bones
// without frames drawn in the bind pose), and the object drawing step with its caption, also for a
// chest whose model file is missing. Pixels are read back from a render target. Needs an X
// display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/settings.h"
#include "d3dx/release.h"
#include "frame/camera.h"
#include "frame/chest.h"
#include "frame/world_object_draw.h"
#include "graphics/device.h"
#include "shell/load_graphics.h"
#include "tests/d3dx/device_fixture.h"
#include "tests/world/mesh_spy.h"
#include "tests/world/model_fixture.h"
#include "world/chest.h"
#include "world/graphics_objects.h"

namespace {

using model_test::FirstContainer;
using model_test::MeshSpy;

const int kWidth = 96, kHeight = 64;
const D3DCOLOR kClear = 0xFF0000FF;
const DWORD kClearRgb = 0x0000FF;

std::string Assets(const char* folder) { return std::string(KESTRANE_SOURCE_DIR) + "/assets/" + folder; }

DWORD At(const std::vector<DWORD>& pixels, int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; }
int Red(DWORD p) { return (p >> 16) & 0xFF; }
int Green(DWORD p) { return (p >> 8) & 0xFF; }
int Blue(DWORD p) { return p & 0xFF; }

// One device for the whole program, lent to the game as g_device; the models folder is the test's
// own, the textures folder the game's.
class ChestOnDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            s_why = "no X display (DISPLAY is unset): see tools/harness";
            return;
        }
        s_device = new fx_test::TestDevice();
        s_why = s_device->Create(kWidth, kHeight);
    }
    static void TearDownTestSuite() {
        delete s_device;
        s_device = nullptr;
    }

    void SetUp() override {
        if (!s_why.empty()) GTEST_SKIP() << s_why;
        g_device = s_device->device();
        savedModels_ = g_modelsDir;
        savedTextures_ = g_texturesDir;
        g_modelsDir = ".";
        g_texturesDir = Assets("Materials/Textures");
        D3DXMatrixIdentity(&identity_);
        g_identityMatrix = identity_;
        // Lit by the ambient light alone, full white, so an untextured material shows its ambient
        // colour; no depth buffer.
        g_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        g_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        g_device->SetRenderState(D3DRS_ZENABLE, FALSE);
        g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        g_device->SetTransform(D3DTS_VIEW, &identity_);
    }
    void TearDown() override {
        if (!s_why.empty()) return;
        models_.RemoveAll();
        g_modelsDir = savedModels_;
        g_texturesDir = savedTextures_;
        g_device = nullptr;
    }

    // Looks at the x..x+w, y..y+h rectangle of the xy plane, the whole target.
    void LookAtPlane(float x, float y, float w, float h) {
        D3DXMATRIX projection;
        D3DXMatrixOrthoOffCenterLH(&projection, x, x + w, y, y + h, -10.0f, 10.0f);
        g_device->SetTransform(D3DTS_PROJECTION, &projection);
    }

    std::vector<DWORD> Draw(WorldObject& object) {
        s_device->Clear(kClear);
        g_device->BeginScene();
        object.DrawFrame(nullptr, identity_);
        g_device->EndScene();
        return s_device->Pixels();
    }

    void WriteModel(const char* file, const std::string& text) { models_.Write(file, text); }

    static fx_test::TestDevice* s_device;
    static std::string s_why;
    model_test::WrittenModels models_;
    std::string savedModels_, savedTextures_;
    D3DXMATRIX identity_;
};

fx_test::TestDevice* ChestOnDevice::s_device = nullptr;
std::string ChestOnDevice::s_why;

// Three squares, one per material, under frame Box (moved +1 in x): textured wood, no texture, a
// texture file that does not exist. The two without a texture show the 244/255 grey ambient
// colour that drawing gives every material; the mesh's vertices are never locked.
TEST_F(ChestOnDevice, RigidMeshesDrawFromTheBindPoseWithTheirFramesMatrix) {
    WriteModel("rigid.x", model_test::kRigidThreeMaterials);
    WorldObject box;
    ASSERT_TRUE(box.Create("rigid.x", identity_, D3DXVECTOR3(0, 0, 0), 1, "Box", kStillObject, nullptr));
    BoneMeshContainer* c = FirstContainer(box.Root);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(3u, c->Textures.size());
    EXPECT_NE(nullptr, c->Textures[0]) << "chest_wood.png is shipped";
    EXPECT_EQ(nullptr, c->Textures[1]) << "no file named";
    EXPECT_EQ(nullptr, c->Textures[2]) << "the named file is missing";
    MeshSpy* spy = model_test::SpyOnRigidMesh(*c);

    LookAtPlane(1.0f, 0.0f, 3.0f, 1.0f);  // the squares fill the target side by side
    std::vector<DWORD> pixels = Draw(box);
    ASSERT_EQ(static_cast<size_t>(kWidth * kHeight), pixels.size());
    EXPECT_EQ(0, spy->readLocks + spy->writeLocks) << "a rigid mesh is drawn as loaded";
    EXPECT_EQ((std::vector<DWORD>{0, 1, 2}), spy->drawnSubsets);
    for (const D3DMATERIAL9& m : c->Materials) EXPECT_FLOAT_EQ(0.9568628f, m.Ambient.g) << "stored back";

    D3DXMATRIX world;
    g_device->GetTransform(D3DTS_WORLD, &world);
    EXPECT_FLOAT_EQ(1.0f, world._41) << "Box's combined matrix times the object's world";

    const int third = kWidth / 3, y = kHeight / 2;
    for (int square : {1, 2}) {
        DWORD p = At(pixels, square * third + third / 2, y);
        EXPECT_NEAR(244, Red(p), 3) << "square " << square << std::hex << " pixel " << p;
        EXPECT_NEAR(244, Green(p), 3) << "square " << square;
        EXPECT_NEAR(244, Blue(p), 3) << "square " << square;
    }
    DWORD wood = At(pixels, third / 2, y);
    EXPECT_NE(kClearRgb, wood) << "the textured square is drawn";
    EXPECT_GT(Red(wood) - Blue(wood), 20) << "and shows its brown wood, not the grey" << std::hex << wood;
}

// The chest's skinned mesh is skinned at every draw from its bind pose, read once; the working
// copy is written at the first draw and then only when the pose has changed, so a chest at rest
// takes no lock of a buffer the device draws from.
TEST_F(ChestOnDevice, SkinnedMeshesAreWrittenWhenThePoseChanges) {
    WriteModel("chest.x", model_test::ShippedChest());
    WorldObject chest;
    ASSERT_TRUE(chest.Create("chest.x", identity_, D3DXVECTOR3(0, 0, 0), 20, "Chest", kChestObject, nullptr));
    BoneMeshContainer* c = FirstContainer(chest.Root);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->pSkinInfo);
    MeshSpy* source = new MeshSpy(c->SourceMesh);
    MeshSpy* working = new MeshSpy(c->MeshData.pMesh);
    c->SourceMesh = source;
    c->MeshData.pMesh = working;

    LookAtPlane(-6.0f, -1.0f, 6.0f, 4.0f);
    std::vector<DWORD> rest;
    for (int draw = 0; draw < 2; ++draw) rest = Draw(chest);
    EXPECT_EQ(1, source->readLocks);
    EXPECT_EQ(0, source->writeLocks);
    EXPECT_EQ(1, working->writeLocks) << "the same pose twice";
    EXPECT_TRUE(source->drawnSubsets.empty()) << "the working copy is what is drawn";
    EXPECT_EQ(2 * c->NumAttributeGroups, working->drawnSubsets.size());
    EXPECT_FALSE(fx_test::FindLit(rest, kWidth, kHeight, 0x20).Empty());

    // A quarter of a second into the lid's opening: a new pose, written and drawn.
    ASSERT_NE(-1, chest.CurrentAnimation) << "the shipped chest has its lid's animation";
    chest.Mode = PlayForwardOnce;
    for (int step = 0; step < 6; ++step) chest.UpdateAnimation(identity_, 0.04f);
    std::vector<DWORD> opening = Draw(chest);
    EXPECT_EQ(1, source->readLocks) << "the bind pose is read once";
    EXPECT_EQ(2, working->writeLocks) << "a new pose";
    EXPECT_NE(rest, opening) << "the lid has moved";
}

// Bones that name no frame: the mesh is drawn where its bind pose puts it.
TEST_F(ChestOnDevice, BonesWithoutFramesAreDrawnInTheBindPose) {
    WriteModel("ghosts.x", model_test::kUnmatchedBones);
    WorldObject ghosts;
    ASSERT_TRUE(ghosts.Create("ghosts.x", identity_, D3DXVECTOR3(0, 0, 0), 1, "Ghosts", kStillObject, nullptr));
    LookAtPlane(-1.0f, -1.0f, 3.0f, 3.0f);  // the unit square spans the middle third
    std::vector<DWORD> pixels = Draw(ghosts);
    EXPECT_NE(kClearRgb, At(pixels, kWidth / 2, kHeight / 2)) << "drawn";
    EXPECT_EQ(kClearRgb, At(pixels, kWidth / 6, kHeight / 2)) << "and not moved";
}

// The drawing step with the caption: "Chest (F)" in white over a dark bar centred on the point
// 1.2 above the chest, only while asked for; a chest without its model shows neither.
class CaptionOnDevice : public ChestOnDevice {
protected:
    void SetUp() override {
        ChestOnDevice::SetUp();
        if (!s_why.empty()) return;
        g_screenWidth = kWidth;
        g_screenHeight = kHeight;
        D3DXCreateLine(g_device, &g_line);
        D3DXCreateFontA(g_device, 10, 0, 400, 1, FALSE, 1, 0, 0, 1, "Courier", &g_fontCourier);
        // Looking down +z from 20 in front of the chest's anchor, which sits 1.2 below the
        // screen's centre.
        D3DXVECTOR3 eye(0.0f, 1.2f, -20.0f), at(0.0f, 1.2f, 0.0f), up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&g_viewMatrix, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&g_projectionMatrix, 0.7853982f, float(kWidth) / kHeight, 1.0f, 1000.0f);
        g_device->SetTransform(D3DTS_VIEW, &g_viewMatrix);
        g_device->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
    }
    void TearDown() override {
        ReleaseAndClear(g_line);
        ReleaseAndClear(g_fontCourier);
        ChestOnDevice::TearDown();
    }

    // The chest (if its model loads) far below the view, so only the caption can reach the
    // middle rows; its anchor at the origin.
    std::vector<DWORD> DrawStep(WorldObject& chest, bool showLabel) {
        s_device->Clear(kClear);
        g_device->BeginScene();
        DrawWorldObject(chest, kObjectAnimationStep, showLabel);
        g_device->EndScene();
        return s_device->Pixels();
    }

    // Pure white pixels (text) and darkened clear pixels (the bar) in the caption's rows.
    void CountCaption(const std::vector<DWORD>& pixels, int* white, int* dark) {
        *white = *dark = 0;
        for (int y = kHeight / 2 - 10; y < kHeight / 2 + 10; ++y)
            for (int x = 0; x < kWidth; ++x) {
                DWORD p = At(pixels, x, y);
                if (Red(p) > 240 && Green(p) > 240 && Blue(p) > 240) ++*white;
                if (Red(p) == 0 && Green(p) == 0 && Blue(p) > 100 && Blue(p) < 240) ++*dark;
            }
    }

    WorldObject* MakeChest(const char* file) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, 0.0f, -40.0f, 0.0f);  // the model out of view
        WorldObject* chest = new WorldObject();
        chest->Create(file, world, D3DXVECTOR3(0.0f, 40.0f, 0.0f), 20, "Chest", kChestObject, nullptr);
        return chest;
    }
};

TEST_F(CaptionOnDevice, TheCaptionShowsCentredAboveTheChestWhileAskedFor) {
    WriteModel("chest.x", model_test::ShippedChest());
    WorldObject* chest = MakeChest("chest.x");
    ASSERT_NE(nullptr, chest->Root);
    CaptionLayout layout = LayOutCaption(*chest);
    EXPECT_EQ(kWidth / 2 - 45, layout.barLeft);
    EXPECT_EQ(kHeight / 2, layout.barY);

    int white = 0, dark = 0;
    CountCaption(DrawStep(*chest, true), &white, &dark);
    EXPECT_GT(white, 20) << "the text";
    EXPECT_GT(dark, 200) << "the bar";
    // The text is centred: as much of it left of the middle column as right of it, give or take
    // a glyph.
    std::vector<DWORD> pixels = DrawStep(*chest, true);
    int left = 0, right = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            DWORD p = At(pixels, x, y);
            if (Red(p) > 240 && Green(p) > 240 && Blue(p) > 240) ++(x < kWidth / 2 ? left : right);
        }
    EXPECT_NEAR(left, right, (left + right) / 4 + 4);

    CountCaption(DrawStep(*chest, false), &white, &dark);
    EXPECT_EQ(0, white);
    EXPECT_EQ(0, dark);
    delete chest;
}

// Start-up with "chest.x" missing: the drawing step draws nothing at all, asked for a caption or
// not, and a chest without animation is never stepped.
TEST_F(CaptionOnDevice, AChestWithoutItsModelDrawsNothing) {
    WorldObject* chest = MakeChest("chest.x");  // no such file in the models folder
    ASSERT_EQ(nullptr, chest->Root);
    chest->Mode = PlayForwardOnce;
    for (bool label : {true, false}) {
        std::vector<DWORD> pixels = DrawStep(*chest, label);
        int drawn = 0;
        for (DWORD p : pixels) drawn += p != kClearRgb;
        EXPECT_EQ(0, drawn) << "caption asked for: " << label;
    }
    EXPECT_EQ(0.0, chest->AnimationTime);
    delete chest;
}

// After start-up the chest holds its start items in order, then free slots, and allows both bulk
// transfers; the player's inventory is the left panel. Last, since start-up leaves its objects on
// the device.
class StartUp : public ChestOnDevice {};

TEST_F(StartUp, FillsTheChest) {
    g_modelsDir = Assets("Models");
    LoadGraphics();
    ASSERT_NE(nullptr, g_chest->Root) << "the shipped chest.x loads";
    ASSERT_NE(nullptr, g_chest->Container);
    const Inventory& inventory = *g_chest->Container;
    ASSERT_EQ(20u, inventory.slots.size());
    for (int i = 0; i < kChestStartItemCount; ++i) {
        const ChestStartItem& s = kChestStartItems[i];
        SCOPED_TRACE(s.name);
        const Item* catalogue = FindCatalogueItem(s.name);
        ASSERT_NE(nullptr, catalogue);
        EXPECT_FALSE(inventory.slots[i].empty);
        EXPECT_EQ(s.name, inventory.slots[i].name);
        EXPECT_EQ(s.count ? s.count : catalogue->count, inventory.slots[i].count);
    }
    for (size_t i = kChestStartItemCount; i < 20; ++i) EXPECT_TRUE(inventory.slots[i].empty) << "slot " << i;
    EXPECT_EQ(11, inventory.occupied);
    EXPECT_EQ("Chest", inventory.title);
    EXPECT_TRUE(inventory.storeAllEnabled);
    EXPECT_TRUE(inventory.lootAllEnabled);
    EXPECT_FALSE(inventory.open);
    EXPECT_EQ(50u, g_playerInventory.slots.size());
    EXPECT_FALSE(g_playerInventory.isRightPanel);
    EXPECT_EQ(Stopped, g_chest->Mode);
    EXPECT_EQ(0, g_chest->CurrentAnimation);
    g_chest->ReleaseModel();  // before the device goes; the rest of start-up's objects end with the process
}

}  // namespace
