// The game's four models: the terrain "map.x", the player figure "chara_PH.x", the small
// "cross.x" and the skinned, animated chest "chest.x". Used by main.cpp.
//
// Numbers that play depends on:
// - The game draws the terrain scaled by 600, so the mesh is the world divided by 600. The player
//   starts at the origin falling from 300, the chest stands at (−6, 71.3, −5), and the reach test
//   wants the ground 3 units under the player's reach point within 4.5 of the chest's anchor: the
//   middle of the world is a plateau at 71.3 and the hills rise only further out, never steeper
//   than the ground ray can follow (a rise of 10 within one 0.75-unit step would be lost).
// - The chest is placed scaled by 0.6 and turned by −2.6 about y, which turns its −z side towards
//   the origin; its anchor offset (−3.2, 2.0, −1.5) is the middle of the lid.
// - The figure is drawn at its feet's position, never turned; it faces +z.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/xfile.h"

#include <cmath>

namespace {

// ---- terrain -----------------------------------------------------------------------------------

const float kMapScale = 600.0f;
const float kPlateauHeight = 71.3f;
const float kPlateauRadius = 45.0f;  // flat within this distance of the origin (world units)
const float kHillsFullAt = 260.0f;   // hills reach their full height here
const float kRidgeFrom = 400.0f;     // the border ridge starts this far out along x or z
const float kRidgeHeight = 45.0f;
const int kGridCells = 64;           // per side; one cell is 1200 / 64 = 18.75 world units
const float kGroundTile = 30.0f;     // world units per repeat of the ground texture

float SmoothStep(float e0, float e1, float x) {
  float t = std::fmin(1.0f, std::fmax(0.0f, (x - e0) / (e1 - e0)));
  return t * t * (3.0f - 2.0f * t);
}

// Ground height in world units. Three long waves make rolling hills of up to about ±33 units, and
// a ridge along the border hides the world's edge from the middle (the far plane is at 1000).
// The steepest slope stays under 1, a rise of at most 0.75 per running step.
float GroundHeight(float x, float z) {
  float hills = 20.0f * std::sin(x * 0.012f + 0.7f) * std::cos(z * 0.010f - 0.4f) +
                10.0f * std::sin((x + z) * 0.021f + 1.9f) + 3.0f * std::sin(x * 0.043f - z * 0.037f + 0.3f);
  float r = std::sqrt(x * x + z * z);
  float border = std::fmax(std::fabs(x), std::fabs(z));
  return kPlateauHeight + SmoothStep(kPlateauRadius, kHillsFullAt, r) * hills +
         kRidgeHeight * SmoothStep(kRidgeFrom, kMapScale, border);
}

void WriteTerrain(const std::string& root) {
  const int n = kGridCells + 1;
  const float step = 2.0f * kMapScale / kGridCells;
  auto worldAt = [&](int i) { return -kMapScale + i * step; };
  MeshData mesh;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      float x = worldAt(i), z = worldAt(j);
      float h = GroundHeight(x, z);
      // Normal from the height's slope, the same for every vertex that shares the position.
      float dx = (GroundHeight(x + 1.0f, z) - GroundHeight(x - 1.0f, z)) * 0.5f;
      float dz = (GroundHeight(x, z + 1.0f) - GroundHeight(x, z - 1.0f)) * 0.5f;
      float len = std::sqrt(dx * dx + 1.0f + dz * dz);
      mesh.vertices.push_back({{x / kMapScale, h / kMapScale, z / kMapScale},
                               {-dx / len, 1.0f / len, -dz / len},
                               x / kGroundTile,
                               z / kGroundTile,
                               0});
    }
  }
  for (int j = 0; j < kGridCells; ++j) {
    for (int i = 0; i < kGridCells; ++i) {
      uint32_t a = j * n + i, right = a + 1, up = a + n, diag = a + n + 1;
      // Seen from above, a → +z → +x runs clockwise.
      mesh.faces.push_back({a, up, right});
      mesh.faces.push_back({up, diag, right});
      mesh.faceMaterials.push_back(0);
      mesh.faceMaterials.push_back(0);
    }
  }
  XMaterial ground{{0.72f, 0.72f, 0.72f, 1.0f}, 1.0f, {0, 0, 0}, {0, 0, 0}, "gr01.png"};
  XDocument doc;
  doc.Mesh("Terrain", mesh, {ground}, true, {});
  WriteOutputFile(root, "Models/map.x", doc.Text());
}

// ---- player figure and cross -------------------------------------------------------------------

void AddPlainBox(MeshData& m, Vec3 lo, Vec3 hi) {
  const uint32_t sides[6] = {0, 0, 0, 0, 0, 0};
  m.AddBox(lo, hi, sides, 0.25f, 0);
}

// The legs and feet meet in the middle, their inner walls back to back. Apart, they left a slot
// 0.6 wide and 1.2 deep that is only ever seen edge-on: the fixed-function light lit its sunward
// wall fully (nothing casts shadows), a white line between the legs in every view from the front
// or the back.
void WriteFigure(const std::string& root) {
  MeshData m;
  for (float side : {-1.0f, 1.0f}) {
    AddPlainBox(m, {side > 0 ? 0.0f : -1.3f, 0.0f, -0.6f}, {side > 0 ? 1.3f : 0.0f, 4.2f, 0.6f});   // leg
    AddPlainBox(m, {side > 0 ? 0.0f : -1.3f, 0.0f, 0.6f}, {side > 0 ? 1.3f : 0.0f, 0.6f, 1.4f});    // toes, to the front
    AddPlainBox(m, {side > 0 ? 1.6f : -2.4f, 4.4f, -0.5f}, {side > 0 ? 2.4f : -1.6f, 7.3f, 0.5f});   // arm
  }
  AddPlainBox(m, {-1.6f, 4.2f, -0.8f}, {1.6f, 7.4f, 0.8f});    // body
  AddPlainBox(m, {-0.35f, 7.4f, -0.35f}, {0.35f, 7.8f, 0.35f});  // neck
  AddPlainBox(m, {-0.9f, 7.8f, -0.9f}, {0.9f, 9.4f, 0.9f});    // head
  AddPlainBox(m, {-0.15f, 8.4f, 0.9f}, {0.15f, 8.8f, 1.25f});  // nose, to the front
  XMaterial cloth{{0.78f, 0.64f, 0.50f, 1.0f}, 8.0f, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, ""};
  XDocument doc;
  doc.Mesh("Figure", m, {cloth}, false, {});
  WriteOutputFile(root, "Models/chara_PH.x", doc.Text());
}

void WriteCross(const std::string& root) {
  MeshData m;
  AddPlainBox(m, {-0.2f, 0.0f, -0.2f}, {0.2f, 3.0f, 0.2f});
  AddPlainBox(m, {-1.0f, 1.8f, -0.2f}, {1.0f, 2.2f, 0.2f});
  XMaterial red{{0.85f, 0.12f, 0.10f, 1.0f}, 8.0f, {0.2f, 0.2f, 0.2f}, {0, 0, 0}, ""};
  XDocument doc;
  doc.Mesh("Cross", m, {red}, false, {});
  WriteOutputFile(root, "Models/cross.x", doc.Text());
}

// ---- chest -------------------------------------------------------------------------------------

enum ChestMaterial : uint32_t { kWood = 0, kIron = 1, kInside = 2 };
enum ChestBone { kBodyBone = 0, kLidBone = 1 };

const Vec3 kHinge{-3.2f, 1.6f, -0.1f};  // middle of the lid's back edge, where it turns
const float kOpenAngle = 1.85f;          // radians, a little past upright
const int kTicksPerSecond = 4800;
const int kOpenTicks = 7200;              // 1.5 seconds
const int kOpenKeys = 7;

void AddChestBox(MeshData& m, Vec3 lo, Vec3 hi, uint32_t material, int bone, float uvPerUnit) {
  const uint32_t sides[6] = {material, material, material, material, material, material};
  m.AddBox(lo, hi, sides, uvPerUnit, bone);
}

MeshData BuildChestMesh() {
  MeshData m;
  // Body, open side up: its top shows the dark inside once the lid lifts.
  const uint32_t bodySides[6] = {kWood, kWood, kWood, kInside, kWood, kWood};
  m.AddBox({-5.4f, 0.0f, -2.9f}, {-1.0f, 1.6f, -0.1f}, bodySides, 0.25f, kBodyBone);
  const uint32_t lidSides[6] = {kWood, kWood, kInside, kWood, kWood, kWood};
  m.AddBox({-5.4f, 1.6f, -2.9f}, {-1.0f, 2.4f, -0.1f}, lidSides, 0.25f, kLidBone);
  for (float x : {-4.7f, -2.1f}) {
    AddChestBox(m, {x, 0.0f, -2.96f}, {x + 0.4f, 1.58f, -0.04f}, kIron, kBodyBone, 0.5f);
    AddChestBox(m, {x, 1.62f, -2.96f}, {x + 0.4f, 2.46f, -0.04f}, kIron, kLidBone, 0.5f);
  }
  AddChestBox(m, {-3.55f, 0.9f, -3.0f}, {-2.85f, 1.5f, -2.9f}, kIron, kBodyBone, 0.5f);  // lock plate
  AddChestBox(m, {-3.4f, 1.55f, -2.99f}, {-3.0f, 2.1f, -2.9f}, kIron, kLidBone, 0.5f);   // hasp
  return m;
}

std::string MatrixKey(int time, const Matrix& m) {
  std::string s = std::to_string(time) + ";16;";
  for (int k = 0; k < 16; ++k) s += Num(m[k]) + (k == 15 ? ";;" : ",");
  return s;
}

void WriteChest(const std::string& root) {
  XDocument doc;
  // Templates beyond the retained-mode set, declared as exporters do, for readers that need them.
  doc.Open("template XSkinMeshHeader");
  doc.Line("<3cf169ce-ff7c-44ab-93c0-f78f62d172e2>");
  doc.Line("WORD nMaxSkinWeightsPerVertex;");
  doc.Line("WORD nMaxSkinWeightsPerFace;");
  doc.Line("WORD nBones;");
  doc.Close();
  doc.Open("template SkinWeights");
  doc.Line("<6f0d123b-bad2-4167-a0d0-80224f25fabb>");
  doc.Line("STRING transformNodeName;");
  doc.Line("DWORD nWeights;");
  doc.Line("array DWORD vertexIndices[nWeights];");
  doc.Line("array FLOAT weights[nWeights];");
  doc.Line("Matrix4x4 matrixOffset;");
  doc.Close();
  doc.Open("template AnimTicksPerSecond");
  doc.Line("<9e415a43-7ba6-4a73-8743-b73d47e88476>");
  doc.Line("DWORD AnimTicksPerSecond;");
  doc.Close();
  doc.Open("AnimTicksPerSecond");
  doc.Line(std::to_string(kTicksPerSecond) + ";");
  doc.Close();

  const Matrix lidRest = Translation(kHinge.x, kHinge.y, kHinge.z);
  doc.Open("Frame Chest");
  doc.FrameTransform(Identity());
  doc.Open("Frame Body");
  doc.FrameTransform(Identity());
  doc.Open("Frame Lid");
  doc.FrameTransform(lidRest);
  doc.Close();
  doc.Close();
  XMaterial wood{{0.80f, 0.80f, 0.80f, 1.0f}, 4.0f, {0.05f, 0.05f, 0.05f}, {0, 0, 0}, "chest_wood.png"};
  XMaterial iron{{0.75f, 0.75f, 0.78f, 1.0f}, 30.0f, {0.6f, 0.6f, 0.6f}, {0, 0, 0}, "chest_iron.png"};
  XMaterial inside{{0.25f, 0.20f, 0.16f, 1.0f}, 1.0f, {0, 0, 0}, {0, 0, 0}, "chest_wood.png"};
  std::vector<SkinBone> bones = {{"Body", Identity()}, {"Lid", Translation(-kHinge.x, -kHinge.y, -kHinge.z)}};
  doc.Mesh("ChestMesh", BuildChestMesh(), {wood, iron, inside}, true, bones);
  doc.Close();

  // The lid turns about its hinge (x axis), front edge up, easing out towards fully open.
  doc.Open("AnimationSet Open");
  doc.Open("Animation");
  doc.Line("{Lid}");
  doc.Open("AnimationKey");
  doc.Line("4;");
  doc.Line(std::to_string(kOpenKeys) + ";");
  for (int k = 0; k < kOpenKeys; ++k) {
    float s = static_cast<float>(k) / (kOpenKeys - 1);
    float angle = kOpenAngle * (1.0f - (1.0f - s) * (1.0f - s));
    Matrix m = Multiply(RotationX(angle), lidRest);
    doc.Line(MatrixKey(kOpenTicks * k / (kOpenKeys - 1), m) + (k + 1 < kOpenKeys ? "," : ";"));
  }
  doc.Close();
  doc.Close();
  doc.Close();
  WriteOutputFile(root, "Models/chest.x", doc.Text());
}

}  // namespace

void GenerateModels(const std::string& root) {
  WriteTerrain(root);
  WriteFigure(root);
  WriteCross(root);
  WriteChest(root);
}
