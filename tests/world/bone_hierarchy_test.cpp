// The game's hierarchy allocator under the real .x loader: what a frame and a mesh container hold,
// the references a container takes and gives back (a rigid mesh's two, a skinned mesh's clone and
// skin), and that every frame and container the loader made is destroyed exactly once, also when
// a load fails part way or a clone fails inside the allocator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "d3dx/object.h"  // LiveD3DXObjects: nothing of the layer may outlive a teardown
#include "tests/world/mesh_spy.h"
#include "tests/world/model_fixture.h"

namespace {

using model_test::CountingLoader;
using model_test::FirstContainer;

HRESULT Load(const std::string& text, ID3DXAllocateHierarchy& loader, LPD3DXFRAME* root,
             LPD3DXANIMATIONCONTROLLER* controller = nullptr) {
    return D3DXLoadMeshHierarchyFromXInMemory(text.data(), static_cast<DWORD>(text.size()), D3DXMESH_MANAGED, nullptr,
                                              &loader, nullptr, root, controller);
}

bool IsIdentity(const D3DXMATRIX& m) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return std::memcmp(&m, &identity, sizeof m) == 0;
}

class BoneHierarchy : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = LiveD3DXObjects(); }
    void TearDown() override { EXPECT_EQ(baseline_, LiveD3DXObjects()) << "meshes, skins or sets outlived the model"; }
    long baseline_ = 0;
};

TEST_F(BoneHierarchy, FramesCopyTheirNamesAndStartAtIdentity) {
    CountingLoader loader;
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(S_OK, Load(model_test::kRigidThreeMaterials, loader, &root)) << D3DXGetLastXFileError();
    ASSERT_NE(nullptr, root);
    // Two top-level frames: the loader adds a root without a name, which stays null, not "".
    EXPECT_EQ(nullptr, root->Name);
    BoneFrame* box = static_cast<BoneFrame*>(root->pFrameFirstChild);
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, box->Name);
    EXPECT_STREQ("Box", box->Name);
    EXPECT_EQ(1.0f, box->TransformationMatrix._41) << "the file's transform replaces the identity";
    EXPECT_TRUE(IsIdentity(box->CombinedTransform)) << "no pose pass has run yet";
    ASSERT_NE(nullptr, box->pFrameSibling);
    EXPECT_STREQ("Marker", box->pFrameSibling->Name);
    D3DXFrameDestroy(root, &loader);
    EXPECT_EQ(3u, loader.frames.size());
    loader.ExpectEachDestroyedOnce();
}

// A rigid mesh: both mesh fields hold the loaded mesh, one reference each; the material list
// keeps every material in file order, with a texture entry for each (natively there is no texture
// loader, so all three are null; the Windows test checks which ones load).
TEST_F(BoneHierarchy, RigidContainerHoldsTwoReferencesToItsOneMesh) {
    BoneHierarchyLoader loader;
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(S_OK, Load(model_test::kRigidThreeMaterials, loader, &root)) << D3DXGetLastXFileError();
    BoneMeshContainer* c = FirstContainer(root);
    ASSERT_NE(nullptr, c);
    ID3DXMesh* mesh = c->SourceMesh;
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(mesh, c->MeshData.pMesh);
    EXPECT_EQ(D3DXMESHTYPE_MESH, c->MeshData.Type);
    EXPECT_EQ(3u, mesh->AddRef()) << "two references held by the container, one just taken";

    ASSERT_EQ(3u, c->Materials.size());
    ASSERT_EQ(3u, c->Textures.size());
    const float diffuse[] = {0.8f, 0.5f, 0.3f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(diffuse[i], c->Materials[i].Diffuse.r) << "material " << i;
    EXPECT_EQ(nullptr, c->Name);
    EXPECT_EQ(nullptr, c->pMaterials);
    EXPECT_EQ(nullptr, c->pEffects);
    EXPECT_EQ(0u, c->NumMaterials);
    EXPECT_EQ(nullptr, c->pAdjacency);
    EXPECT_EQ(nullptr, c->pSkinInfo);
    EXPECT_EQ(0u, c->NumAttributeGroups);
    EXPECT_TRUE(c->BoneOffsetMatrices.empty());

    D3DXFrameDestroy(root, &loader);
    EXPECT_EQ(0u, mesh->Release()) << "teardown gave back both references, and only those";
}

// A skinned mesh of 20 bones: its own managed working copy, the skin kept, 20 offsets equal to the
// skin's, the working copy's attribute table.
TEST_F(BoneHierarchy, SkinnedContainerKeepsTheBindPoseAndAWorkingCopy) {
    BoneHierarchyLoader loader;
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(S_OK, Load(model_test::SkinnedChain(20), loader, &root)) << D3DXGetLastXFileError();
    BoneMeshContainer* c = FirstContainer(root);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->pSkinInfo);
    ASSERT_NE(nullptr, c->SourceMesh);
    ASSERT_NE(nullptr, c->MeshData.pMesh);
    EXPECT_NE(c->SourceMesh, c->MeshData.pMesh);
    EXPECT_EQ(c->SourceMesh->GetFVF(), c->MeshData.pMesh->GetFVF());
    EXPECT_EQ(static_cast<DWORD>(D3DXMESH_MANAGED), c->MeshData.pMesh->GetOptions() & 0xFFFF);

    ASSERT_EQ(20u, c->pSkinInfo->GetNumBones());
    ASSERT_EQ(20u, c->BoneOffsetMatrices.size());
    EXPECT_EQ(20u, c->BoneMatrices.size());
    EXPECT_TRUE(c->BoneMatrixPtrs.empty()) << "filled only when the model is bound";
    for (DWORD i = 0; i < 20; ++i) {
        EXPECT_EQ(0, std::memcmp(c->pSkinInfo->GetBoneOffsetMatrix(i), &c->BoneOffsetMatrices[i], sizeof(D3DXMATRIX)))
            << "bone " << i;
        EXPECT_EQ(static_cast<float>(3 * i), c->BoneOffsetMatrices[i]._43) << "bone " << i;
    }

    DWORD groups = 0;
    c->MeshData.pMesh->GetAttributeTable(nullptr, &groups);
    ASSERT_GT(groups, 0u);
    ASSERT_EQ(groups, c->NumAttributeGroups);
    ASSERT_EQ(groups, c->AttributeTable.size());
    std::vector<D3DXATTRIBUTERANGE> table(groups);
    c->MeshData.pMesh->GetAttributeTable(table.data(), &groups);
    EXPECT_EQ(0, std::memcmp(table.data(), c->AttributeTable.data(), groups * sizeof(D3DXATTRIBUTERANGE)));

    EXPECT_EQ(2u, c->SourceMesh->AddRef());
    c->SourceMesh->Release();
    EXPECT_EQ(2u, c->MeshData.pMesh->AddRef()) << "the clone's one reference belongs to the container";
    c->MeshData.pMesh->Release();
    EXPECT_EQ(2u, c->pSkinInfo->AddRef());
    c->pSkinInfo->Release();
    D3DXFrameDestroy(root, &loader);
}

// The shipped chest: three frames and one container, each given back once by the teardown. Then
// the same load made to fail at each create call in turn (an allocator out of memory): whatever
// was built before the failure comes back exactly once, and no mesh, clone or skin is left.
TEST_F(BoneHierarchy, EveryRecordIsDestroyedExactlyOnce) {
    const std::string chest = model_test::ShippedChest();
    ASSERT_FALSE(chest.empty());
    {
        CountingLoader loader;
        LPD3DXFRAME root = nullptr;
        LPD3DXANIMATIONCONTROLLER controller = nullptr;
        ASSERT_EQ(S_OK, Load(chest, loader, &root, &controller)) << D3DXGetLastXFileError();
        EXPECT_EQ(3u, loader.frames.size());
        EXPECT_EQ(1u, loader.containers.size());
        controller->Release();
        D3DXFrameDestroy(root, &loader);
        loader.ExpectEachDestroyedOnce();
    }
    struct Case {
        int failFrameAt, failContainerAt;
        size_t framesMade, containersMade;
    };
    // The loader makes frame Chest, its container, then frames Body and Lid.
    const Case cases[] = {{0, -1, 0, 0}, {-1, 0, 1, 0}, {1, -1, 1, 1}, {2, -1, 2, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "failing frame " << k.failFrameAt << ", container " << k.failContainerAt);
        CountingLoader loader;
        loader.failFrameAt = k.failFrameAt;
        loader.failContainerAt = k.failContainerAt;
        LPD3DXFRAME root = nullptr;
        LPD3DXANIMATIONCONTROLLER controller = nullptr;
        EXPECT_TRUE(FAILED(Load(chest, loader, &root, &controller)));
        EXPECT_EQ(nullptr, root);
        EXPECT_EQ(nullptr, controller);
        EXPECT_EQ(k.framesMade, loader.frames.size());
        EXPECT_EQ(k.containersMade, loader.containers.size());
        loader.ExpectEachDestroyedOnce();
        EXPECT_EQ(baseline_, LiveD3DXObjects());
    }
}

// A clone that fails inside the allocator: the container is not handed out, and the references
// it had taken (two to the mesh, one to the skin) are all given back.
TEST_F(BoneHierarchy, FailedCloneGivesEveryReferenceBack) {
    BoneHierarchyLoader loader;
    LPD3DXFRAME root = nullptr;
    ASSERT_EQ(S_OK, Load(model_test::SkinnedChain(2), loader, &root)) << D3DXGetLastXFileError();
    BoneMeshContainer* loaded = FirstContainer(root);
    ASSERT_NE(nullptr, loaded);
    loaded->SourceMesh->AddRef();
    model_test::MeshSpy* spy = new model_test::MeshSpy(loaded->SourceMesh);
    spy->refuseClone = true;
    ID3DXSkinInfo* skin = loaded->pSkinInfo;

    D3DXMESHDATA data;
    data.Type = D3DXMESHTYPE_MESH;
    data.pMesh = spy;
    D3DXMESHCONTAINER stale = {};
    LPD3DXMESHCONTAINER made = &stale;  // must be overwritten
    EXPECT_TRUE(FAILED(loader.CreateMeshContainer("Strip", &data, nullptr, nullptr, 0, nullptr, skin, &made)));
    EXPECT_EQ(nullptr, made);
    EXPECT_EQ(1u, spy->References());
    EXPECT_EQ(2u, skin->AddRef()) << "only the loaded container's reference is left";
    skin->Release();
    spy->Release();
    D3DXFrameDestroy(root, &loader);
}

}  // namespace
