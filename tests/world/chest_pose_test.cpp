// The shipped chest opened and closed as the game plays it (0.04 s per frame), its skinned
// vertices compared with a pose computed here from the file's own numbers: the mesh's vertices,
// the skin weights and offsets, the frame matrices and the lid's keys, read straight from the
// text of chest.x and combined in double precision without the D3DX layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/world/model_fixture.h"
#include "world/chest.h"
#include "world/skinning.h"

namespace {

typedef double Mat[4][4];

void Multiply(const Mat a, const Mat b, Mat out) {
    Mat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            r[i][j] = 0.0;
            for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
        }
    std::memcpy(out, r, sizeof r);
}

void Load(const double* v, Mat out) {
    for (int i = 0; i < 16; ++i) out[i / 4][i % 4] = v[i];
}

// Reads numbers one after another from the text, skipping the separators between them.
class NumberReader {
public:
    NumberReader(const std::string& text, size_t from) : text_(text), at_(from) {}
    double Next() {
        while (at_ < text_.size() && !std::strchr("-0123456789.", text_[at_])) ++at_;
        char* end = nullptr;
        double d = std::strtod(text_.c_str() + at_, &end);
        at_ = static_cast<size_t>(end - text_.c_str());
        return d;
    }
    std::vector<double> Next(size_t n) {
        std::vector<double> v;
        for (size_t i = 0; i < n; ++i) v.push_back(Next());
        return v;
    }
    // The quoted string that comes next.
    std::string String() {
        size_t open = text_.find('"', at_), close = text_.find('"', open + 1);
        at_ = close + 1;
        return text_.substr(open + 1, close - open - 1);
    }

private:
    const std::string& text_;
    size_t at_;
};

struct FileBone {
    std::string frame;
    std::vector<int> vertices;
    std::vector<double> weights;
    Mat offset;
};

struct ChestFile {
    std::vector<double> vertices;  // x, y, z per vertex
    std::vector<FileBone> bones;
    Mat chest, body;               // frame transforms
    double ticksPerSecond = 0.0;
    std::vector<double> keyTicks;  // the lid's matrix keys
    std::vector<std::vector<double>> keys;
};

ChestFile ReadChestFile(const std::string& text) {
    ChestFile f;
    NumberReader mesh(text, text.find("Mesh ChestMesh {"));
    f.vertices = mesh.Next(static_cast<size_t>(mesh.Next()) * 3);
    for (size_t at = text.find("\n    SkinWeights {"); at != std::string::npos;
         at = text.find("\n    SkinWeights {", at + 1)) {
        NumberReader r(text, at);
        FileBone b;
        b.frame = r.String();
        int n = static_cast<int>(r.Next());
        for (int i = 0; i < n; ++i) b.vertices.push_back(static_cast<int>(r.Next()));
        b.weights = r.Next(static_cast<size_t>(n));
        Load(r.Next(16).data(), b.offset);
        f.bones.push_back(b);
    }
    Load(NumberReader(text, text.find("Frame Chest {")).Next(16).data(), f.chest);
    Load(NumberReader(text, text.find("Frame Body {")).Next(16).data(), f.body);
    f.ticksPerSecond = NumberReader(text, text.find("\nAnimTicksPerSecond {")).Next();
    NumberReader key(text, text.find("AnimationKey {", text.find("AnimationSet Open")));
    key.Next();  // key type: 4, whole matrices
    int count = static_cast<int>(key.Next());
    for (int i = 0; i < count; ++i) {
        f.keyTicks.push_back(key.Next());
        key.Next();  // 16 values follow
        f.keys.push_back(key.Next(16));
    }
    return f;
}

// How the lid's local matrix is found between two keys. Each key is a turn about x plus a fixed
// translation: a turn keeps the lid rigid (what splitting the keys into scale, rotation and
// translation gives); element-wise is how our layer blends whole-matrix keys, which keeps shears
// but shortens the lid slightly between keys far apart (about 2.7% midway across the chest's
// widest gap of 26.5 degrees). The two agree near the end, where the keys are 3 degrees apart.
enum Between { kTurn, kElementWise };

void LidMatrix(const ChestFile& f, double ticks, Between between, Mat out) {
    size_t k = 0;
    while (k + 2 < f.keyTicks.size() && f.keyTicks[k + 1] < ticks) ++k;
    double s = (ticks - f.keyTicks[k]) / (f.keyTicks[k + 1] - f.keyTicks[k]);
    if (s < 0.0) s = 0.0;
    if (s > 1.0) s = 1.0;
    const std::vector<double>& a = f.keys[k];
    const std::vector<double>& b = f.keys[k + 1];
    if (between == kElementWise) {
        double m[16];
        for (int i = 0; i < 16; ++i) m[i] = a[i] + (b[i] - a[i]) * s;
        Load(m, out);
        return;
    }
    double angleA = std::atan2(a[6], a[5]), angleB = std::atan2(b[6], b[5]);
    double angle = angleA + (angleB - angleA) * s;
    double c = std::cos(angle), sn = std::sin(angle);
    const double m[16] = {1, 0, 0, 0, 0, c, sn, 0, 0, -sn, c, 0, a[12], a[13], a[14], 1};
    Load(m, out);
}

// Every vertex as the skin places it with the lid at `ticks`.
std::vector<double> ExpectedVertices(const ChestFile& f, double ticks, Between between) {
    Mat bodyCombined, lidLocal, lidCombined;
    Multiply(f.body, f.chest, bodyCombined);
    LidMatrix(f, ticks, between, lidLocal);
    Multiply(lidLocal, bodyCombined, lidCombined);
    std::vector<double> out(f.vertices.size(), 0.0);
    std::vector<bool> moved(f.vertices.size() / 3, false);
    for (const FileBone& b : f.bones) {
        Mat skin;
        Multiply(b.offset, b.frame == "Lid" ? lidCombined : bodyCombined, skin);
        for (size_t i = 0; i < b.vertices.size(); ++i) {
            int v = b.vertices[i];
            const double* p = &f.vertices[3 * v];
            for (int axis = 0; axis < 3; ++axis)
                out[3 * v + axis] +=
                    b.weights[i] * (p[0] * skin[0][axis] + p[1] * skin[1][axis] + p[2] * skin[2][axis] + skin[3][axis]);
            moved[v] = true;
        }
    }
    for (size_t v = 0; v < moved.size(); ++v)
        if (!moved[v])
            for (int axis = 0; axis < 3; ++axis) out[3 * v + axis] = f.vertices[3 * v + axis];
    return out;
}

class ChestPose : public ::testing::Test {
protected:
    void SetUp() override {
        text_ = model_test::ShippedChest();
        ASSERT_FALSE(text_.empty());
        file_ = ReadChestFile(text_);
        ASSERT_EQ(192u * 3, file_.vertices.size());
        ASSERT_EQ(2u, file_.bones.size());
        ASSERT_EQ(7u, file_.keys.size());
        savedModelsDir_ = g_modelsDir;
        g_modelsDir = ".";
        models_.Write("chest.x", text_);
        ASSERT_TRUE(CreateChest(chest_));
        container_ = model_test::FirstContainer(chest_.Root);
        ASSERT_NE(nullptr, container_);
        ASSERT_EQ(192u, container_->SourceMesh->GetNumVertices()) << "one mesh vertex per file vertex";
        D3DXMatrixIdentity(&identity_);
    }
    void TearDown() override {
        models_.RemoveAll();
        g_modelsDir = savedModelsDir_;
    }

    // Frames until the one-shot mode stops (at most 100).
    int PlayUntilStopped(AnimationMode mode) {
        chest_.Mode = mode;
        int frames = 0;
        while (chest_.Mode != Stopped && frames < 100) {
            chest_.UpdateAnimation(identity_, 0.04f);
            ++frames;
        }
        return frames;
    }

    // The working mesh after one skinning, against the expected pose (positions only).
    void ExpectSkinnedAt(double ticks, Between between, const char* what) {
        SkinMeshContainer(*container_);
        std::vector<double> expected = ExpectedVertices(file_, ticks, between);
        ID3DXMesh* mesh = container_->MeshData.pMesh;
        void* data = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
        const BYTE* bytes = static_cast<const BYTE*>(data);
        for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
            const float* p = reinterpret_cast<const float*>(bytes + v * mesh->GetNumBytesPerVertex());
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(expected[3 * v + axis], p[axis], 2e-3) << what << ", vertex " << v << " axis " << axis;
        }
        mesh->UnlockVertexBuffer();
    }

    model_test::WrittenModels models_;
    std::string text_, savedModelsDir_;
    ChestFile file_;
    WorldObject chest_;
    BoneMeshContainer* container_ = nullptr;
    D3DXMATRIX identity_;
};

TEST_F(ChestPose, ClosedAtStartUpIsTheBindPose) {
    ExpectSkinnedAt(0.0, kTurn, "closed");
}

// 38 frames of 0.04 s take the lid past the 1.5 s period; it stops at 1.5 - 0.01f and stays
// there, fully open. Escape's closing plays the same way back to the bind pose.
TEST_F(ChestPose, FullyOpenMatchesTheFilesLastKeysThenClosesAgain) {
    EXPECT_EQ(38, PlayUntilStopped(PlayForwardOnce));
    const double end = 1.5 - static_cast<double>(0.01f);
    ASSERT_EQ(end, chest_.AnimationTime);
    ExpectSkinnedAt(end * file_.ticksPerSecond, kTurn, "open, lid turned");
    ExpectSkinnedAt(end * file_.ticksPerSecond, kElementWise, "open, keys blended");
    // Open: the lid's front edge has swung up above the body (y beyond the closed lid's top).
    float top = -1e9f;
    void* data = nullptr;
    container_->MeshData.pMesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
    for (DWORD v = 0; v < container_->MeshData.pMesh->GetNumVertices(); ++v)
        top = std::max(top, reinterpret_cast<const float*>(static_cast<const BYTE*>(data) +
                                                           v * container_->MeshData.pMesh->GetNumBytesPerVertex())[1]);
    container_->MeshData.pMesh->UnlockVertexBuffer();
    EXPECT_GT(top, 4.0f) << "the open lid stands up";

    EXPECT_EQ(38, PlayUntilStopped(PlayBackwardOnce));
    EXPECT_EQ(0.0, chest_.AnimationTime);
    ExpectSkinnedAt(0.0, kTurn, "closed again");
}

// Part way: after 12 and 25 frames the lid is where the keys, blended as whole matrices, put it
// at 0.48 s and 1.0 s.
TEST_F(ChestPose, PartWayOpenFollowsTheKeys) {
    chest_.Mode = PlayForwardOnce;
    for (int frame = 0; frame < 12; ++frame) chest_.UpdateAnimation(identity_, 0.04f);
    ExpectSkinnedAt(chest_.AnimationTime * file_.ticksPerSecond, kElementWise, "a third");
    for (int frame = 12; frame < 25; ++frame) chest_.UpdateAnimation(identity_, 0.04f);
    ExpectSkinnedAt(chest_.AnimationTime * file_.ticksPerSecond, kElementWise, "two thirds");
    EXPECT_EQ(PlayForwardOnce, chest_.Mode);
}

}  // namespace
