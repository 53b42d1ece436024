// World objects made from model files: the chest as start-up creates it (model, animation, items,
// placement, mode by kind), the choice of animation set by index and by name, slot counts that
// are refused, a model file that is missing, bones that name no frame, and the release of
// everything the model holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "d3dx/object.h"  // LiveD3DXObjects
#include "tests/world/model_fixture.h"
#include "world/chest.h"
#include "world/skinning.h"

namespace {

using model_test::FirstContainer;

D3DXMATRIX ChestWorld() { return ChestPlacement(); }
const D3DXVECTOR3 kChestOffset = ChestAnchorOffset();

std::vector<Item> Items(int n) {
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) {
        Item item;
        item.name = "item" + std::to_string(i);
        item.empty = false;
        item.count = static_cast<uint32_t>(i + 1);
        items.push_back(item);
    }
    return items;
}

BoneFrame* Find(WorldObject& object, const char* name) {
    return static_cast<BoneFrame*>(D3DXFrameFind(object.Root, name));
}

// Models are written to the test's own folder; every object made here is gone by the end of each
// test, and so is everything of the D3DX layer it held.
class ModelObject : public ::testing::Test {
protected:
    void SetUp() override {
        savedModelsDir_ = g_modelsDir;
        g_modelsDir = ".";
        baseline_ = LiveD3DXObjects();
    }
    void TearDown() override {
        EXPECT_EQ(baseline_, LiveD3DXObjects()) << "the model outlived its object";
        models_.RemoveAll();
        g_modelsDir = savedModelsDir_;
    }
    void WriteModel(const char* file, const std::string& text) { models_.Write(file, text); }
    model_test::WrittenModels models_;
    std::string savedModelsDir_;
    long baseline_ = 0;
};

TEST_F(ModelObject, CreateChestMakesItAsStartUpDoes) {
    WriteModel("chest.x", model_test::ShippedChest());
    WorldObject chest;
    ASSERT_TRUE(CreateChest(chest));

    ASSERT_NE(nullptr, chest.Root);
    ASSERT_NE(nullptr, chest.AnimController);
    EXPECT_NE(nullptr, chest.Sphere);
    EXPECT_EQ(std::vector<std::string>{"Open"}, chest.AnimationNames);
    EXPECT_EQ(0, chest.CurrentAnimation);
    ASSERT_NE(nullptr, chest.CurrentAnimationSet);
    EXPECT_STREQ("Open", chest.CurrentAnimationSet->GetName());
    EXPECT_DOUBLE_EQ(1.5, chest.AnimationPeriod) << "7200 ticks at 4800 per second";
    EXPECT_EQ(0.0, chest.AnimationTime);
    EXPECT_EQ(Stopped, chest.Mode) << "the chest rests closed";
    EXPECT_EQ(kChestObject, chest.Kind);
    EXPECT_EQ("Chest", chest.Name);
    const D3DXMATRIX world = ChestWorld();
    EXPECT_EQ(0, std::memcmp(&chest.World, &world, sizeof world));
    EXPECT_NEAR(-3.891f, chest.PositionX(), 1e-3);
    EXPECT_NEAR(72.5f, chest.PositionY(), 1e-3);
    EXPECT_NEAR(-5.219f, chest.PositionZ(), 1e-3);

    // With its items as a new game has them (tests/world/chest_test.cpp looks at them closely).
    ASSERT_NE(nullptr, chest.Container);
    ASSERT_EQ(20u, chest.Container->slots.size());
    EXPECT_EQ(11, chest.Container->occupied);
    EXPECT_EQ("Chest", chest.Container->title);
    EXPECT_TRUE(chest.Container->lootAllEnabled);

    // Posed as the file gives it, and each bone bound to its frame's matrix.
    BoneFrame* lid = Find(chest, "Lid");
    BoneFrame* body = Find(chest, "Body");
    ASSERT_NE(nullptr, lid);
    ASSERT_NE(nullptr, body);
    EXPECT_FLOAT_EQ(-3.2f, lid->CombinedTransform._41);
    EXPECT_FLOAT_EQ(1.6f, lid->CombinedTransform._42);
    BoneMeshContainer* c = FirstContainer(chest.Root);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(2u, c->BoneMatrixPtrs.size());
    EXPECT_EQ(&body->CombinedTransform, c->BoneMatrixPtrs[0]);
    EXPECT_EQ(&lid->CombinedTransform, c->BoneMatrixPtrs[1]);

    // Creating again replaces the model and the items; nothing of the first is left over.
    ASSERT_TRUE(chest.Create("chest.x", ChestWorld(), kChestOffset, 5, "Crate", kStillObject, nullptr));
    EXPECT_EQ(5u, chest.Container->slots.size());
    EXPECT_EQ(std::vector<std::string>{"Open"}, chest.AnimationNames);
}

TEST_F(ModelObject, KindDecidesTheFirstMode) {
    WriteModel("chest.x", model_test::ShippedChest());
    const struct {
        ObjectKind kind;
        AnimationMode mode;
    } cases[] = {{kStillObject, Stopped},
                 {kLoopingObject, LoopForward},
                 {kChestObject, Stopped},
                 {static_cast<ObjectKind>(5), Stopped}};  // a kind the game does not know
    for (const auto& c : cases) {
        WorldObject object;
        object.Create("chest.x", ChestWorld(), kChestOffset, 20, "Thing", c.kind, nullptr);
        EXPECT_EQ(c.mode, object.Mode) << "kind " << int(c.kind);
        EXPECT_EQ(c.kind, object.Kind);
    }
}

// The controller lists the file's last set first; the first in its list plays from time 0.
TEST_F(ModelObject, AnimationSetsAreSelectedInControllerOrder) {
    WriteModel("sets.x", model_test::kTwoAnimationSets);
    WorldObject object;
    ASSERT_TRUE(object.Create("sets.x", ChestWorld(), kChestOffset, 1, "Arm", kStillObject, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Rest", "Wave"}), object.AnimationNames);
    EXPECT_EQ(0, object.CurrentAnimation);
    EXPECT_DOUBLE_EQ(2.0, object.AnimationPeriod);
    ID3DXAnimationSet* playing = nullptr;
    object.AnimController->GetTrackAnimationSet(0, &playing);
    ASSERT_NE(nullptr, playing);
    EXPECT_STREQ("Rest", playing->GetName());
    playing->Release();

    object.AnimationTime = 0.7;
    object.SelectAnimation(1);
    EXPECT_EQ(1, object.CurrentAnimation);
    EXPECT_DOUBLE_EQ(1.0, object.AnimationPeriod);
    EXPECT_EQ(0.0, object.AnimationTime);

    object.AnimationTime = 0.3;
    object.SetAnimationByName("rest");  // names are compared byte for byte
    EXPECT_DOUBLE_EQ(1.0, object.AnimationPeriod);
    EXPECT_EQ(0.3, object.AnimationTime);

    object.SelectAnimation(2);
    EXPECT_EQ(-1, object.CurrentAnimation) << "an index past the list selects nothing";
}

// Two sets of one name: the scan does not stop at the first, so the last one plays.
TEST_F(ModelObject, TheLastSetOfAGivenNameWins) {
    WorldObject object;
    ASSERT_EQ(S_OK, D3DXCreateAnimationController(1, 2, 2, 0, &object.AnimController));
    for (double ticks : {4800.0, 14400.0}) {
        ID3DXKeyframedAnimationSet* set = nullptr;
        ASSERT_EQ(S_OK, D3DXCreateKeyframedAnimationSet("Dup", 4800.0, D3DXPLAY_LOOP, 1, 0, nullptr, &set));
        D3DXKEY_VECTOR3 keys[2] = {{0.0f, D3DXVECTOR3(0, 0, 0)}, {static_cast<float>(ticks), D3DXVECTOR3(1, 0, 0)}};
        set->RegisterAnimationSRTKeys("Arm", kStillObject, 0, 2, nullptr, nullptr, keys, nullptr);
        object.AnimController->RegisterAnimationSet(set);
        set->Release();
    }
    object.SetAnimationByName("Dup");
    EXPECT_DOUBLE_EQ(3.0, object.AnimationPeriod);
    ID3DXAnimationSet* playing = nullptr;
    object.AnimController->GetTrackAnimationSet(0, &playing);
    ASSERT_NE(nullptr, playing);
    EXPECT_DOUBLE_EQ(3.0, playing->GetPeriod());
    playing->Release();
}

// The count is a signed byte: 0 and every negative value (128 and above wrap there) are refused
// before anything changes, and an object made before keeps its model and items.
TEST_F(ModelObject, SlotCountsOutsideOneTo127AreRefused) {
    WriteModel("chest.x", model_test::ShippedChest());
    for (int slots : {0, -1, 200, 255, -128}) {
        SCOPED_TRACE(slots);
        WorldObject object;
        EXPECT_FALSE(object.Create("chest.x", ChestWorld(), kChestOffset, static_cast<std::int8_t>(slots), "Chest",
                                   kChestObject, nullptr));
        EXPECT_EQ(nullptr, object.Container);
        EXPECT_EQ(nullptr, object.Root);
    }
    WorldObject object;
    ASSERT_TRUE(object.Create("chest.x", ChestWorld(), kChestOffset, 127, "Chest", kChestObject, nullptr));
    EXPECT_EQ(127u, object.Container->slots.size());
    EXPECT_FALSE(object.Create("chest.x", ChestWorld(), kChestOffset, static_cast<std::int8_t>(130), "Chest",
                               kChestObject, nullptr));
    ASSERT_NE(nullptr, object.Container);
    EXPECT_EQ(127u, object.Container->slots.size());
    EXPECT_NE(nullptr, object.Root);
    ASSERT_TRUE(object.Create("chest.x", ChestWorld(), kChestOffset, 1, "Chest", kChestObject, nullptr));
    EXPECT_EQ(1u, object.Container->slots.size());
}

// A model file that is not there: no model, no animation, no items, so nothing to draw or reach;
// the placement and name are still set.
TEST_F(ModelObject, AMissingModelLeavesTheObjectOutOfTheWorld) {
    const std::vector<Item> items = Items(11);
    WorldObject object;
    EXPECT_FALSE(object.Create("chest.x", ChestWorld(), kChestOffset, 20, "Chest", kChestObject, &items));
    EXPECT_EQ(nullptr, object.Root);
    EXPECT_EQ(nullptr, object.AnimController);
    EXPECT_EQ(-1, object.CurrentAnimation);
    EXPECT_TRUE(object.AnimationNames.empty());
    EXPECT_EQ(nullptr, object.Container);
    EXPECT_EQ("Chest", object.Name);
    EXPECT_NEAR(72.5f, object.PositionY(), 1e-3);
    object.Mode = PlayForwardOnce;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    object.UpdateAnimation(identity, 0.04f);  // nothing to play, nothing to pose
    EXPECT_EQ(0.0, object.AnimationTime);
}

// Bones that name no frame: nothing to bind, and skinning leaves those vertices in the bind pose.
TEST_F(ModelObject, BonesWithoutFramesSkinWithTheIdentity) {
    WriteModel("ghosts.x", model_test::kUnmatchedBones);
    WorldObject object;
    ASSERT_TRUE(object.Create("ghosts.x", ChestWorld(), kChestOffset, 1, "Ghosts", kStillObject, nullptr));
    BoneMeshContainer* c = FirstContainer(object.Root);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(2u, c->BoneMatrixPtrs.size());
    EXPECT_EQ(nullptr, c->BoneMatrixPtrs[0]);
    EXPECT_EQ(nullptr, c->BoneMatrixPtrs[1]);

    // Scribble over the working copy so that only skinning can put the vertices back.
    void* data = nullptr;
    c->MeshData.pMesh->LockVertexBuffer(0, &data);
    std::memset(data, 0x7F, c->MeshData.pMesh->GetNumVertices() * c->MeshData.pMesh->GetNumBytesPerVertex());
    c->MeshData.pMesh->UnlockVertexBuffer();
    SkinMeshContainer(*c);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const D3DXMATRIX& m : c->BoneMatrices) EXPECT_EQ(0, std::memcmp(&identity, &m, sizeof m));
    void* source = nullptr;
    void* working = nullptr;
    c->SourceMesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
    c->MeshData.pMesh->LockVertexBuffer(D3DLOCK_READONLY, &working);
    EXPECT_EQ(0, std::memcmp(source, working,
                             c->SourceMesh->GetNumVertices() * c->SourceMesh->GetNumBytesPerVertex()));
    c->MeshData.pMesh->UnlockVertexBuffer();
    c->SourceMesh->UnlockVertexBuffer();
}

// Release gives back the set, the controller, the sphere and the hierarchy with every mesh, clone
// and skin (the fixture checks that no object of the layer is left); a model without animation is
// released without touching any.
TEST_F(ModelObject, ReleaseGivesBackEverythingTheModelHolds) {
    WriteModel("chest.x", model_test::ShippedChest());
    WriteModel("rigid.x", model_test::kRigidThreeMaterials);
    {
        WorldObject chest;
        ASSERT_TRUE(chest.Create("chest.x", ChestWorld(), kChestOffset, 20, "Chest", kChestObject, nullptr));
        EXPECT_GT(LiveD3DXObjects(), baseline_);
        chest.ReleaseModel();
        EXPECT_EQ(baseline_, LiveD3DXObjects());
        EXPECT_EQ(nullptr, chest.Root);
        EXPECT_EQ(nullptr, chest.AnimController);
        EXPECT_EQ(nullptr, chest.CurrentAnimationSet);
        EXPECT_EQ(nullptr, chest.Sphere);
        chest.ReleaseModel();  // a second release finds nothing left
    }
    {
        WorldObject still;
        ASSERT_TRUE(still.Create("rigid.x", ChestWorld(), kChestOffset, 3, "Box", kStillObject, nullptr));
        EXPECT_EQ(nullptr, still.AnimController);
        EXPECT_EQ(nullptr, still.CurrentAnimationSet);
        EXPECT_EQ(-1, still.CurrentAnimation);
    }
}

}  // namespace
