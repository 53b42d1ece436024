// The models: each loads with an independent reader (assimp) with the expected frames, bones and
// animation; the terrain carries the player and the chest where the game puts them; the figure
// stands on its feet facing +z; the chest's lid sits at the anchor and opens upwards.
#include "tests/assets/asset_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

namespace {

using Matrix = std::array<float, 16>;  // D3DX layout: row vectors, translation in the last row

Float3 Transform(Float3 p, const Matrix& m) {
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[i * 4 + j] += a[i * 4 + k] * b[k * 4 + j];
  return r;
}

Matrix ReadMatrix(const std::vector<std::string>& t, size_t at) {
  Matrix m{};
  for (int k = 0; k < 16; ++k) m[k] = std::stof(t.at(at + k));
  return m;
}

std::vector<std::string> ModelTokens(const char* file) {
  return XTokens(ReadBytes(AssetPath(std::string("Models/") + file)));
}

// ---- independent reader ------------------------------------------------------------------------

struct AssimpCase {
  const char* file;
  int nodes, meshes, bones, animations;
  std::vector<const char*> frames;
};

int Count(const std::string& info, const char* label) {
  std::smatch m;
  std::regex re(std::string(label) + R"(:\s+(\d+))");
  return std::regex_search(info, m, re) ? std::stoi(m[1]) : -1;
}

TEST(Models, AssimpReadsEachWithTheExpectedStructure) {
  if (!ToolInstalled("assimp")) GTEST_SKIP() << "assimp-utils is not installed";
  // assimp splits a mesh by material, so the chest's 3 materials give 3 meshes of 2 bones each.
  const AssimpCase cases[] = {
      {"map.x", 1, 1, 0, 0, {}},
      {"chara_PH.x", 1, 1, 0, 0, {}},
      {"cross.x", 1, 1, 0, 0, {}},
      {"chest.x", 3, 3, 6, 1, {"Chest", "Body", "Lid", "'Open'"}},
  };
  for (const AssimpCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string out;
    ASSERT_EQ(0, RunCommand("assimp info '" + AssetPath(std::string("Models/") + c.file) + "'", out)) << out;
    EXPECT_EQ(c.nodes, Count(out, "Nodes"));
    EXPECT_EQ(c.meshes, Count(out, "Meshes"));
    EXPECT_EQ(c.bones, Count(out, "Bones"));
    EXPECT_EQ(c.animations, Count(out, "Animations"));
    for (const char* frame : c.frames) EXPECT_NE(std::string::npos, out.find(frame)) << frame;
  }
}

// ---- terrain -----------------------------------------------------------------------------------

const float kMapScale = 600.0f;

struct Terrain {
  std::vector<Float3> p;  // world units
  std::vector<uint32_t> tri;
};

const Terrain& Map() {
  static Terrain t = [] {
    XMesh m = ReadFirstMesh(ModelTokens("map.x"));
    Terrain out;
    for (Float3 v : m.positions) out.p.push_back({v.x * kMapScale, v.y * kMapScale, v.z * kMapScale});
    out.tri = m.triangles;
    return out;
  }();
  return t;
}

// Height of the highest triangle under (x, z), as a downward ray finds it; NAN when none is.
float GroundAt(float x, float z) {
  const Terrain& t = Map();
  float best = NAN;
  for (size_t i = 0; i + 2 < t.tri.size(); i += 3) {
    Float3 a = t.p[t.tri[i]], b = t.p[t.tri[i + 1]], c = t.p[t.tri[i + 2]];
    float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (d == 0.0f) continue;
    float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    if (u < 0 || v < 0 || u + v > 1) continue;
    float h = u * a.y + v * b.y + (1 - u - v) * c.y;
    if (std::isnan(best) || h > best) best = h;
  }
  return best;
}

// The chest's position: its anchor offset through scale 0.6, rotation −2.6 about y, translation.
Float3 ChestAnchor() {
  float c = std::cos(-2.6f), s = std::sin(-2.6f);
  Float3 o{-3.2f * 0.6f, 2.0f * 0.6f, -1.5f * 0.6f};
  return {o.x * c - o.z * s - 6.0f, o.y + 71.3f, o.x * s + o.z * c - 5.0f};
}

TEST(Terrain, GroundUnderTheStartAndTheChest) {
  struct Spot { const char* what; float x, z, low, high; };
  Float3 anchor = ChestAnchor();
  const Spot spots[] = {
      {"origin", 0.0f, 0.0f, 69.0f, 72.0f},
      {"near the origin", 8.0f, -6.0f, 69.0f, 72.0f},
      {"chest placement", -6.0f, -5.0f, 71.0f, 71.6f},
      {"under the chest's lid", anchor.x, anchor.z, 71.0f, 71.6f},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.what);
    float h = GroundAt(s.x, s.z);
    EXPECT_GE(h, s.low);
    EXPECT_LE(h, s.high);
  }
}

// Walking from the start straight at the chest, the reach point (3 above the ground) comes within
// 4.5 of the chest's position in a few dozen walking steps of 0.33.
TEST(Terrain, ChestIsReachedFromTheStart) {
  Float3 anchor = ChestAnchor();
  float len = std::hypot(anchor.x, anchor.z);
  int steps = 0;
  for (; steps < 200; ++steps) {
    float t = std::fmin(1.0f, steps * 0.33f / len);
    float x = anchor.x * t, z = anchor.z * t;
    Float3 reach{x, GroundAt(x, z) + 3.0f, z};
    float d = std::sqrt((reach.x - anchor.x) * (reach.x - anchor.x) + (reach.y - anchor.y) * (reach.y - anchor.y) +
                        (reach.z - anchor.z) * (reach.z - anchor.z));
    if (d <= 4.5f) break;
  }
  EXPECT_LT(steps, 30);
}

// Every face is clockwise seen from above (so it is drawn), and no edge is steeper than the
// ground ray can follow: a rise of 10 within a running step of 0.75.
TEST(Terrain, FacesUpWithoutCliffs) {
  const Terrain& t = Map();
  ASSERT_GT(t.tri.size(), 3u);
  float steepest = 0.0f;
  int facingDown = 0;
  for (size_t i = 0; i + 2 < t.tri.size(); i += 3) {
    Float3 a = t.p[t.tri[i]], b = t.p[t.tri[i + 1]], c = t.p[t.tri[i + 2]];
    float ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
    facingDown += ny <= 0.0f;
    for (auto [p, q] : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
      float run = std::hypot(p.x - q.x, p.z - q.z);
      if (run > 0.0f) steepest = std::fmax(steepest, std::fabs(p.y - q.y) / run);
    }
  }
  EXPECT_EQ(0, facingDown);
  EXPECT_LT(steepest * 0.75f, 10.0f);
  EXPECT_LT(steepest, 1.0f) << "hills should stay gentle";
}

// ---- figure ------------------------------------------------------------------------------------

TEST(Figure, StandsOnItsFeetFacingPlusZ) {
  XMesh m = ReadFirstMesh(ModelTokens("chara_PH.x"));
  ASSERT_FALSE(m.positions.empty());
  Float3 lo = m.positions[0], hi = m.positions[0];
  for (Float3 p : m.positions) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  EXPECT_FLOAT_EQ(0.0f, lo.y);
  EXPECT_GT(hi.y, 8.5f);
  EXPECT_LT(hi.y, 10.0f);
  EXPECT_GT(hi.z, -lo.z) << "toes and nose point to +z";
}

// One flat face of the figure's boxes: which axis its normal lies on, which way it points, the
// plane's coordinate on that axis and the face's extent on the other two axes.
struct BoxFace {
  int axis;
  float sign, plane;
  float lo[3], hi[3];
};

std::vector<BoxFace> FigureFaces() {
  XMesh m = ReadFirstMesh(ModelTokens("chara_PH.x"));
  std::vector<BoxFace> faces;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    Float3 a = m.positions[m.triangles[i]], b = m.positions[m.triangles[i + 1]], c = m.positions[m.triangles[i + 2]];
    // Direct3D draws clockwise triangles, whose (b − a) × (c − a) points at the viewer: outwards.
    Float3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    float n[3] = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(n[k]) > std::fabs(n[axis])) axis = k;
    BoxFace f{axis, n[axis] > 0 ? 1.0f : -1.0f, 0.0f, {}, {}};
    for (int k = 0; k < 3; ++k) {
      float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, pc[3] = {c.x, c.y, c.z};
      f.lo[k] = std::fmin(pa[k], std::fmin(pb[k], pc[k]));
      f.hi[k] = std::fmax(pa[k], std::fmax(pb[k], pc[k]));
    }
    f.plane = f.lo[axis];
    faces.push_back(f);
  }
  return faces;
}

// The figure is boxes, each face on one axis: what the slot test below relies on.
TEST(Figure, IsMadeOfAxisAlignedFaces) {
  for (const BoxFace& f : FigureFaces()) EXPECT_FLOAT_EQ(f.lo[f.axis], f.hi[f.axis]);
}

// A vertical slot between two parts that is narrower than it is deep (the legs 0.6 apart and 1.2
// deep) shows its walls only edge-on, as a line one or two pixels wide, and fixed-function lighting
// lights the wall that faces the sun fully although the other part shades it: a white line
// between the legs from the front and the back. Parts touch (their walls back to back, hidden) or
// stand at least as far apart as the slot would be deep.
TEST(Figure, HasNoSlotNarrowerThanItIsDeep) {
  std::vector<BoxFace> faces = FigureFaces();
  std::set<std::string> slots;
  for (const BoxFace& a : faces) {
    // Floors and ceilings are seen from above, never edge-on; each slot is met from its lower wall.
    if (a.axis == 1 || a.sign < 0) continue;
    for (const BoxFace& b : faces) {
      if (b.axis != a.axis || b.sign != -a.sign) continue;
      float gap = (b.plane - a.plane) * a.sign;  // b's wall stands in front of a's
      int across = a.axis == 0 ? 2 : 0;
      float depth = std::fmin(a.hi[across], b.hi[across]) - std::fmax(a.lo[across], b.lo[across]);
      float height = std::fmin(a.hi[1], b.hi[1]) - std::fmax(a.lo[1], b.lo[1]);
      if (gap > 1e-4f && depth > 1e-4f && height > 1e-4f && gap < depth) {
        char text[160];
        std::snprintf(text, sizeof text, "%.2f wide and %.2f deep between the walls at %s %.2f and %.2f, y %.2f to %.2f",
                      gap, depth, a.axis == 0 ? "x" : "z", a.plane, b.plane, std::fmax(a.lo[1], b.lo[1]),
                      std::fmin(a.hi[1], b.hi[1]));
        slots.insert(text);
      }
    }
  }
  for (const std::string& slot : slots) ADD_FAILURE() << "a slot " << slot;
  EXPECT_TRUE(slots.empty());
}

// ---- chest -------------------------------------------------------------------------------------

struct Chest {
  std::vector<Float3> lid;  // bind-pose positions of the vertices weighted to the lid
  Matrix lidOffset{};
  std::vector<std::pair<int, Matrix>> keys;  // matrix keys of the lid's animation
  int ticksPerSecond = 0;
  std::vector<std::string> textures;
};

Chest ReadChest() {
  std::vector<std::string> t = ModelTokens("chest.x");
  Chest c;
  XMesh mesh = ReadFirstMesh(t);
  size_t at = FindToken(t, "\"Lid\"");
  size_t n = std::stoul(t.at(at + 1));
  for (size_t i = 0; i < n; ++i) c.lid.push_back(mesh.positions.at(std::stoul(t.at(at + 2 + i))));
  c.lidOffset = ReadMatrix(t, at + 2 + 2 * n);
  // The data object, not the template declaration of the same name.
  size_t tps = FindToken(t, "AnimTicksPerSecond");
  while (tps < t.size() && (t.at(tps - 1) == "template" || t.at(tps + 1) != "{")) tps = FindToken(t, "AnimTicksPerSecond", tps + 1);
  c.ticksPerSecond = std::stoi(t.at(tps + 2));
  size_t key = FindToken(t, "AnimationKey");
  EXPECT_EQ("4", t.at(key + 2)) << "matrix keys";
  size_t count = std::stoul(t.at(key + 3));
  for (size_t k = 0, i = key + 4; k < count; ++k, i += 18) c.keys.push_back({std::stoi(t.at(i)), ReadMatrix(t, i + 2)});
  for (size_t i = FindToken(t, "TextureFilename"); i < t.size(); i = FindToken(t, "TextureFilename", i + 1)) {
    c.textures.push_back(t.at(i + 2).substr(1, t.at(i + 2).size() - 2));
  }
  return c;
}

TEST(Chest, AnchorIsTheMiddleOfTheLid) {
  Chest c = ReadChest();
  ASSERT_FALSE(c.lid.empty());
  Float3 lo = c.lid[0], hi = c.lid[0];
  for (Float3 p : c.lid) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  EXPECT_NEAR(-3.2f, (lo.x + hi.x) / 2, 0.05f);
  EXPECT_NEAR(2.0f, (lo.y + hi.y) / 2, 0.05f);
  EXPECT_NEAR(-1.5f, (lo.z + hi.z) / 2, 0.05f);
  EXPECT_GT(lo.y, 1.0f) << "the lid sits on top of the body";
}

// Posed with the first key the lid stays where it was modelled; with the last it stands up
// above its hinge at the back, and what swings below the hinge line lies behind the body's back
// wall (z −0.1), not inside the body.
TEST(Chest, AnimationOpensTheLidUpwardsInAboutASecondAndAHalf) {
  Chest c = ReadChest();
  ASSERT_GE(c.keys.size(), 2u);
  ASSERT_GT(c.ticksPerSecond, 0);
  double seconds = static_cast<double>(c.keys.back().first) / c.ticksPerSecond;
  EXPECT_GE(seconds, 1.0);
  EXPECT_LE(seconds, 2.0);
  Matrix rest = Multiply(c.lidOffset, c.keys.front().second);
  Matrix open = Multiply(c.lidOffset, c.keys.back().second);
  float top = -1e9f;
  int insideBody = 0;
  for (Float3 p : c.lid) {
    Float3 r = Transform(p, rest);
    EXPECT_NEAR(p.x, r.x, 1e-4f);
    EXPECT_NEAR(p.y, r.y, 1e-4f);
    EXPECT_NEAR(p.z, r.z, 1e-4f);
    Float3 o = Transform(p, open);
    top = std::fmax(top, o.y);
    insideBody += o.y < 1.6f && o.z < -0.1f;
  }
  EXPECT_GT(top, 4.0f);
  EXPECT_EQ(0, insideBody);
}

TEST(Chest, MaterialTexturesAreInTheTree) {
  Chest c = ReadChest();
  ASSERT_FALSE(c.textures.empty());
  for (const std::string& file : c.textures) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(ReadPng(AssetPath("Materials/Textures/" + file)).ok);
  }
}

}  // namespace
