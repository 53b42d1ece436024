// The .x reader on small files written here: the text syntax real exporters produce, template
// declarations, the meaning of each known template, the binary and compressed encodings of the
// same model, and the malformed files that must fail with a reason instead of crashing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "d3dx/xfile/document.h"
#include "d3dx/xfile/kept.h"
#include "d3dx/xfile/tokens.h"
#include "tests/d3dx/test_xfile_util.h"

namespace {

const char* kIdentity16 = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;";

// One model used by several tests: a frame tree, a quad and a triangle with two materials (one
// by reference, one inline), normals that split a vertex, texture coordinates, vertex colours,
// skin weights and an animation set.
const std::string kModel = R"(
template Unused { <11111111-2222-3333-4444-555555555555> DWORD n; array FLOAT v[n]; [...] }
Material Red { 1.0;0.0;0.0;1.0;; 20.0; 0.5;0.5;0.5;; 0.0;0.0;0.0;; TextureFilename { "tex\\red.png"; } }
AnimTicksPerSecond { 30; }
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
  Frame Child-1 {
    Mesh Shape {
      5;
      0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 2;2;0;;
      2;
      4;0,1,2,3;,
      3;1,4,2;;
      MeshNormals { 2; 0;0;1;, 0;1;0;; 2; 4;0,0,0,0;, 3;1,1,1;; }
      MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 2;2;; }
      MeshVertexColors { 1; 4; 1.0;0.0;0.0;1.0;;; }
      MeshMaterialList { 2; 2; 0, 1;; {Red} Material Blue { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; } }
      VertexDuplicationIndices { 5; 4; 0, 1, 2, 3, 1; }
      XSkinMeshHeader { 1; 1; 1; }
      SkinWeights { "Root"; 2; 1, 2; 0.25, 0.75; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
    }
  }
}
AnimationSet Walk {
  Animation { {Root} AnimationKey { 2; 2; 0;3;0,0,0;;, 60;3;5,0,0;;; } AnimationOptions { 1; 0; }
              AnimationKey { 1; 1; 30;3;2,2,2;;; } AnimationKey { 0; 1; 0;4;1,0,0,0;;; } }
}
)";

XFileScene Load(const std::string& body, std::string* why = nullptr) { return LoadSceneOrDie(XText(body), why); }

TEST(XFileReader, FramesAndTheirTransforms) {
    std::string why;
    XFileScene s = Load(kModel, &why);
    ASSERT_EQ(s.frames.size(), 2u) << why;
    EXPECT_EQ(s.frames[0].name, "Root");
    EXPECT_EQ(s.frames[0].matrix[12], 10.0f);
    EXPECT_EQ(s.frames[0].children, std::vector<std::int32_t>{1});
    EXPECT_EQ(s.frames[1].name, "Child-1");  // names may carry dashes
    EXPECT_EQ(s.frames[1].parent, 0);
    EXPECT_EQ(s.frames[1].matrix[0], 1.0f);  // no FrameTransformMatrix: identity
    EXPECT_EQ(s.frames[1].matrix[12], 0.0f);
    EXPECT_EQ(s.frames[1].meshes, std::vector<std::int32_t>{0});
    EXPECT_EQ(s.rootFrames, std::vector<std::int32_t>{0});
}

TEST(XFileReader, PolygonsAreFannedAndKeepTheirMaterial) {
    XFileScene s = Load(kModel);
    ASSERT_EQ(s.meshes.size(), 1u);
    const XFileMesh& m = s.meshes[0];
    EXPECT_EQ(m.fileFaceCount, 2u);
    // The quad fans from its first corner; the triangle's first corner (1) carries a second normal.
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 5, 4, 6}));
    EXPECT_EQ(m.attributes, (std::vector<std::uint32_t>{0, 0, 1}));
    EXPECT_EQ(m.triangleFace, (std::vector<std::uint32_t>{0, 0, 1}));
}

TEST(XFileReader, ShortMaterialIndexListRepeatsItsLastIndex) {
    // Exporters write a single index to mean "every face": the remaining faces take the last one.
    const std::string mat = "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } ";
    XFileScene s = Load("Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 3; 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;"
                        " MeshMaterialList { 2; 2; 0, 1;; " + mat + mat + "} }");
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].attributes, (std::vector<std::uint32_t>{0, 1, 1}));
}

TEST(XFileReader, VertexWithTwoNormalsIsSplitAndItsWeightsFollow) {
    XFileScene s = Load(kModel);
    ASSERT_EQ(s.meshes.size(), 1u);
    const XFileMesh& m = s.meshes[0];
    // Vertices 1 and 2 are used by both faces with different normals: one copy each.
    ASSERT_EQ(m.VertexCount(), 7u);
    EXPECT_EQ(m.vertexSource, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(m.normals[5 * 3 + 1], 1.0f);  // the copy of vertex 1 has the triangle's normal
    EXPECT_EQ(m.normals[1 * 3 + 2], 1.0f);  // the original keeps the quad's
    EXPECT_EQ(m.texcoords[5 * 2], 1.0f);    // and the copy keeps the vertex's texture coordinate
    ASSERT_EQ(m.bones.size(), 1u);
    EXPECT_EQ(m.bones[0].name, "Root");
    EXPECT_EQ(m.bones[0].vertices, (std::vector<std::uint32_t>{1, 5, 2, 6}));
    EXPECT_EQ(m.bones[0].weights, (std::vector<float>{0.25f, 0.25f, 0.75f, 0.75f}));
    EXPECT_TRUE(m.hasSkin);
    EXPECT_EQ(m.headerBones, 1u);
    EXPECT_EQ(m.originalVertexCount, 4u);
    EXPECT_EQ(m.duplicationIndices, (std::vector<std::uint32_t>{0, 1, 2, 3, 1}));
}

TEST(XFileReader, MaterialsByReferenceAndInlineWithTextureNamesAsWritten) {
    XFileScene s = Load(kModel);
    ASSERT_EQ(s.meshes.size(), 1u);
    const std::vector<XFileMaterial>& mats = s.meshes[0].materials;
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0].diffuse[0], 1.0f);
    EXPECT_EQ(mats[0].power, 20.0f);
    EXPECT_EQ(mats[0].specular[0], 0.5f);
    EXPECT_TRUE(mats[0].hasTexture);
    EXPECT_EQ(mats[0].texture, "tex\\\\red.png");  // no escape processing
    EXPECT_EQ(mats[1].diffuse[2], 1.0f);
    EXPECT_FALSE(mats[1].hasTexture);
}

TEST(XFileReader, VertexColoursDefaultToWhite) {
    XFileScene s = Load(kModel);
    ASSERT_EQ(s.meshes.size(), 1u);
    const std::vector<std::uint32_t>& c = s.meshes[0].colors;
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[4], 0xffff0000u);
    EXPECT_EQ(c[0], 0xffffffffu);
}

TEST(XFileReader, AnimationSetsKeysAndTicks) {
    XFileScene s = Load(kModel);
    EXPECT_TRUE(s.hasTicksPerSecond);
    EXPECT_EQ(s.ticksPerSecond, 30u);
    ASSERT_EQ(s.animationSets.size(), 1u);
    EXPECT_EQ(s.animationSets[0].name, "Walk");
    ASSERT_EQ(s.animationSets[0].animations.size(), 1u);
    const XFileAnimation& a = s.animationSets[0].animations[0];
    EXPECT_EQ(a.target, "Root");
    EXPECT_TRUE(a.hasOptions);
    EXPECT_EQ(a.openClosed, 1u);
    ASSERT_EQ(a.keys.size(), 3u);
    EXPECT_EQ(a.keys[0].type, static_cast<std::uint32_t>(XFILE_KEY_POSITION));
    EXPECT_EQ(a.keys[0].times, (std::vector<std::uint32_t>{0, 60}));
    EXPECT_EQ(a.keys[0].values[3], 5.0f);
    EXPECT_EQ(a.keys[1].type, static_cast<std::uint32_t>(XFILE_KEY_SCALE));
    EXPECT_EQ(a.keys[1].times, std::vector<std::uint32_t>{30});
    EXPECT_EQ(a.keys[1].values, (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(a.keys[2].type, static_cast<std::uint32_t>(XFILE_KEY_ROTATION));
    EXPECT_EQ(a.keys[2].values, (std::vector<float>{1, 0, 0, 0}));  // w, x, y, z as stored

    XFileScene none = Load("Frame A { }");
    EXPECT_FALSE(none.hasTicksPerSecond);
    EXPECT_EQ(none.ticksPerSecond, kXFileDefaultTicksPerSecond);
}

TEST(XFileReader, TemplateDeclarations) {
    XFileDocument doc;
    char why[128] = "";
    Bytes file = XText(kModel + "template Restricted { <aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee> Vector; [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>, Frame] }");
    ASSERT_TRUE(ReadXFileDocument(file.data(), file.size(), doc, why, sizeof(why))) << why;
    ASSERT_EQ(doc.templates.size(), 2u);
    const XFileTemplate& t = doc.templates[0];
    EXPECT_EQ(t.name, "Unused");
    EXPECT_TRUE(t.hasGuid);
    EXPECT_EQ(t.guid.data1, 0x11111111u);
    EXPECT_EQ(t.guid.data4[7], 0x55);
    ASSERT_EQ(t.members.size(), 2u);
    EXPECT_EQ(t.members[1].type, "FLOAT");
    EXPECT_EQ(t.members[1].dimensions, std::vector<std::string>{"n"});
    EXPECT_TRUE(t.open);
    EXPECT_EQ(doc.templates[1].restrictions, (std::vector<std::string>{"Material", "Frame"}));
    EXPECT_FALSE(doc.templates[1].open);
    ASSERT_EQ(doc.templates[1].members.size(), 1u);  // a member's name is optional
    EXPECT_EQ(doc.templates[1].members[0].type, "Vector");
    EXPECT_EQ(doc.templates[1].members[0].name, "");

    // The binary form writes a fixed array size as an integer token: "array FLOAT matrix[16];".
    XBinaryWriter w;
    w.Token(31).Name("Matrix4x4").Open().Token(52).Token(42).Name("matrix").Token(14);
    w.Token(3).Dword(16).Token(15).Semicolon().Close();
    ASSERT_TRUE(ReadXFileDocument(w.bytes().data(), w.bytes().size(), doc, why, sizeof(why))) << why;
    ASSERT_EQ(doc.templates.size(), 1u);
    ASSERT_EQ(doc.templates[0].members.size(), 1u);
    EXPECT_EQ(doc.templates[0].members[0].dimensions, std::vector<std::string>{"16"});
}

TEST(XFileReader, BinaryTemplateDimensionIsAWholeCount) {
    // A fixed size written as a list's element is taken when it is a whole count of at most 32
    // bits; anything else is refused, not converted (1.75e22 once overflowed the conversion).
    struct Case {
        const char* what;
        std::vector<std::uint32_t> ints;
        std::vector<double> floats;
        const char* dimension;   // null: refused
    } cases[] = {
        {"integer list element", {7}, {}, "7"},
        {"largest integer", {0xFFFFFFFFu}, {}, "4294967295"},
        {"whole float", {}, {16.0}, "16"},
        {"fraction", {}, {2.5}, nullptr},
        {"negative", {}, {-1.0}, nullptr},
        {"beyond 32 bits", {}, {1.75e22}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XBinaryWriter w;
        w.Token(31).Name("Sized").Open().Token(52).Token(42).Name("values").Token(14);
        if (c.floats.empty()) w.Ints(c.ints); else w.Floats(c.floats);
        w.Token(15).Semicolon().Close();
        XFileDocument doc;
        char why[128] = "";
        bool read = ReadXFileDocument(w.bytes().data(), w.bytes().size(), doc, why, sizeof(why));
        if (!c.dimension) {
            EXPECT_FALSE(read);
            EXPECT_NE(std::strstr(why, "array dimension"), nullptr) << why;
            continue;
        }
        ASSERT_TRUE(read) << why;
        ASSERT_EQ(doc.templates.size(), 1u);
        ASSERT_EQ(doc.templates[0].members.size(), 1u);
        EXPECT_EQ(doc.templates[0].members[0].dimensions, std::vector<std::string>{c.dimension});
    }
}

TEST(XFileReader, ExporterSyntaxVariants) {
    // CRLF, both comment styles, separators doubled or missing, exponents, an unnamed mesh, a
    // name written as a number, a class id just inside a data object's brace, and unknown
    // templates with nested objects and references.
    std::string body =
        "# comment\r\n// another\r\n"
        "KeyValuePair { \"a\"; \"b\"; Nested { 1; Deeper { {Nowhere} } } }\r\n"
        "Frame 01 { <3D82AB46-62DA-11cf-AB39-0020AF71E433> FrameTransformMatrix { 1.0e0,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1 }\r\n"
        "  Mesh { 3;; 0;0;0;;; 1;0;0 , 0;1;0 ; 1 ;3;0;1;2;;;; // trailing\r\n"
        "  ObjectMatrixComment { 1; } } }\r\n";
    std::string why;
    XFileScene s = Load(body, &why);
    ASSERT_EQ(s.frames.size(), 1u) << why;
    EXPECT_EQ(s.frames[0].name, "01");
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].name, "");
    EXPECT_EQ(s.meshes[0].indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(s.meshes[0].positions[6], 0.0f);
    EXPECT_EQ(s.meshes[0].positions[7], 1.0f);
    EXPECT_TRUE(s.meshes[0].normals.empty());
    EXPECT_TRUE(s.meshes[0].materials.empty());
}

TEST(XFileReader, MatrixKeysAndReferencedFramesAndTopLevelMeshes) {
    std::string body = std::string("Frame Shared { FrameTransformMatrix { ") + kIdentity16 +
                       " } }\n"
                       "Frame Top { {Shared} }\n"
                       "Mesh Loose { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n"
                       "AnimationSet S { Animation A { {Top} AnimationKey { 4; 1; 7;16;" +
                       kIdentity16 + ";; } } }\n";
    std::string why;
    XFileScene s = Load(body, &why);
    ASSERT_EQ(s.frames.size(), 3u) << why;  // Shared, Top, and Shared again under Top
    EXPECT_EQ(s.frames[2].name, "Shared");
    EXPECT_EQ(s.frames[2].parent, 1);
    EXPECT_EQ(s.rootMeshes, std::vector<std::int32_t>{0});
    ASSERT_EQ(s.animationSets.size(), 1u);
    const XFileAnimationKey& k = s.animationSets[0].animations[0].keys[0];
    EXPECT_EQ(k.type, static_cast<std::uint32_t>(XFILE_KEY_MATRIX));
    EXPECT_EQ(k.values.size(), 16u);
    EXPECT_EQ(s.animationSets[0].animations[0].name, "A");
}

// The same little model in the binary encoding, written token by token.
Bytes BinaryTwin(const char* floatSize) {
    XBinaryWriter w(floatSize);
    w.Name("Frame").Name("Root").Open();
    w.Name("FrameTransformMatrix").Open().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}).Close();
    w.Name("Mesh").Name("Tri").Open().Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Ints({1, 3, 0, 1, 2});
    w.Name("MeshMaterialList").Open().Ints({1, 1, 0});
    w.Name("Material").Open().Floats({1, 0, 0, 1, 20, 0.5, 0.5, 0.5, 0, 0, 0});
    w.Name("TextureFilename").Open().String("red.png").Close();
    w.Close().Close();
    w.Name("SkinWeights").Open().String("Root").Ints({1, 2}).Floats({0.5}).Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Close();
    w.Close().Close();
    return w.bytes();
}

const char* kTextTwin =
    "Frame Root { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,10,0,0,1;; }\n"
    "  Mesh Tri { 3; 0;0;0;,1;0;0;,0;1;0;; 1; 3;0,1,2;;\n"
    "    MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 20; 0.5;0.5;0.5;; 0;0;0;; TextureFilename { \"red.png\"; } } }\n"
    "    SkinWeights { \"Root\"; 1; 2; 0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }\n";

TEST(XFileReader, EveryEncodingOfOneModelLoadsTheSame) {
    std::string expected = DumpScene(Load(kTextTwin));
    ASSERT_NE(expected.find("mesh Tri"), std::string::npos);
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"text, 64-bit floats", XText(kTextTwin, "0064")},
        {"binary, 32-bit floats", BinaryTwin("0032")},
        {"binary, 64-bit floats", BinaryTwin("0064")},
        {"tzip", XMsZipStored(XText(kTextTwin), 64)},
        {"bzip", XMsZipStored(BinaryTwin("0032"), 50)},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(DumpScene(LoadSceneOrDie(c.file, &why)), expected) << c.what << ": " << why;
    }
}

TEST(XFileReader, ValuesSplitByNestedObjectsStayInOrder) {
    // A data object's values may continue after a nested object; they read as one list, in every
    // encoding. Here the mesh's face list and a material's last numbers come after their children.
    std::string expected = DumpScene(Load(kTextTwin));
    const char* splitText =
        "Frame Root { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,10,0,0,1;; }\n"
        "  Mesh Tri { 3; 0;0;0;,1;0;0;,0;1;0;;\n"
        "    MeshMaterialList { 1; 1; Material { 1;0;0;1;; 20; TextureFilename { \"red.png\"; } 0.5;0.5;0.5;;"
        " 0;0;0;; } 0;; }\n"
        "    1; SkinWeights { \"Root\"; 1; 2; 0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } 3;0,1,2;; } }\n";
    XBinaryWriter w("0032");
    w.Name("Frame").Name("Root").Open();
    w.Name("FrameTransformMatrix").Open().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}).Close();
    w.Name("Mesh").Name("Tri").Open().Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    w.Name("MeshMaterialList").Open().Ints({1, 1});
    w.Name("Material").Open().Floats({1, 0, 0, 1, 20});
    w.Name("TextureFilename").Open().String("red.png").Close();
    w.Floats({0.5, 0.5, 0.5, 0, 0, 0}).Close();
    w.Ints({0}).Close();
    w.Ints({1});
    w.Name("SkinWeights").Open().String("Root").Ints({1, 2}).Floats({0.5}).Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Close();
    w.Ints({3, 0, 1, 2});
    w.Close().Close();
    std::string why;
    EXPECT_EQ(DumpScene(Load(splitText, &why)), expected) << "text: " << why;
    EXPECT_EQ(DumpScene(LoadSceneOrDie(w.bytes(), &why)), expected) << "binary: " << why;
}

TEST(XFileReader, MalformedFilesFailWithAReason) {
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "Frame F {";
    for (int i = 0; i < 200; ++i) deep += "}";
    // Each frame names the one before twice: 2^20 frames from 21 lines.
    std::string doubling = "Frame F0 { }\n";
    for (int i = 1; i <= 20; ++i)
        doubling += "Frame F" + std::to_string(i) + " { {F" + std::to_string(i - 1) + "} {F" + std::to_string(i - 1) + "} }\n";
    // An empty mesh adds no vertices, so only a count of meshes stops 16 x 2^13 copies of it.
    std::string meshFanOut = "Mesh M { 0;; 0;; }\nFrame F0 {";
    for (int i = 0; i < 16; ++i) meshFanOut += " {M}";
    meshFanOut += " }\n";
    for (int i = 1; i <= 13; ++i)
        meshFanOut += "Frame F" + std::to_string(i) + " { {F" + std::to_string(i - 1) + "} {F" + std::to_string(i - 1) + "} }\n";
    // One animation of 4096 matrix keys, referenced by 300 sets: 20 million key values copied.
    std::string keyFanOut = "Frame A { }\nAnimation Big { {A} AnimationKey { 4; 4096;";
    for (int i = 0; i < 4096; ++i) keyFanOut += std::string(i ? "," : "") + " 0;16;" + kIdentity16 + ";;";
    keyFanOut += "; } }\n";
    for (int i = 0; i < 300; ++i) keyFanOut += "AnimationSet { {Big} }\n";
    // Copies that references make of mesh data other than vertices: 256 copies of 60000 triangles
    // fanned from one polygon, and one material's 1 MB texture name listed 300 times.
    std::string faceFanOut = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 60002;0";
    for (int i = 1; i < 60002; ++i) faceFanOut += i % 2 ? ",1" : ",2";
    faceFanOut += ";; }\nFrame F0 {";
    for (int i = 0; i < 16; ++i) faceFanOut += " {M}";
    faceFanOut += " }\n";
    for (int i = 1; i <= 4; ++i)
        faceFanOut += "Frame F" + std::to_string(i) + " { {F" + std::to_string(i - 1) + "} {F" + std::to_string(i - 1) + "} }\n";
    std::string textureFanOut = "Material Big { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" +
                                std::string(1 << 20, 't') + "\"; } }\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;"
                                " MeshMaterialList { 300; 1; 0;;";
    for (int i = 0; i < 300; ++i) textureFanOut += " {Big}";
    textureFanOut += " } }";
    // A frame with a 2 MB name, repeated 256 times by references.
    std::string nameFanOut = "Frame " + std::string(2 << 20, 'n') + " { }\nFrame F0 { {" + std::string(2 << 20, 'n') + "} }\n";
    for (int i = 1; i <= 8; ++i)
        nameFanOut += "Frame F" + std::to_string(i) + " { {F" + std::to_string(i - 1) + "} {F" + std::to_string(i - 1) + "} }\n";
    // An animation naming its frame inline with a 2 MB name, listed by 300 sets.
    std::string animationNameFanOut = "Animation X { Frame " + std::string(2 << 20, 'a') + " { } }\n";
    for (int i = 0; i < 300; ++i) animationNameFanOut += "AnimationSet { {X} }\n";
    const std::string tri = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";
    const std::string mat = "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } ";
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"wrong magic", ToBytes("xog 0303txt 0032\nFrame A { }")},
        {"unknown encoding", ToBytes("xof 0303abc 0032\nFrame A { }")},
        {"bad float size", ToBytes("xof 0303txt 0016\nFrame A { }")},
        {"truncated header", ToBytes("xof 03")},
        {"file ends inside an object", XText("Frame A { Frame B { }")},
        {"unterminated string", XText("Frame A { Mesh { " + tri + "SkinWeights { \"Root; } } }")},
        {"stray closing brace", XText("Frame A { } }")},
        {"vertex count past the data", XText("Mesh { 1000000000; 0;0;0;; 0;; }")},
        {"negative count", XText("Mesh { -1; 0;0;0;; 0;; }")},
        {"face index out of range", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }")},
        {"face with two corners", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }")},
        {"face count past the data", XText("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 99999999; 3;0,1,2;; }")},
        {"material index out of range", XText("Mesh { " + tri + "MeshMaterialList { 1; 1; 1;; " + mat + "} }")},
        {"fewer materials than declared", XText("Mesh { " + tri + "MeshMaterialList { 4000000000; 1; 0;; " + mat + "} }")},
        {"missing reference", XText("Mesh { " + tri + "MeshMaterialList { 1; 1; 0;; { Nowhere } } }")},
        {"reference cycle", XText("Frame A { Frame B { { A } } }")},
        {"nesting too deep", XText(deep)},
        {"references multiplying frames past the limit", XText(doubling)},
        {"references multiplying empty meshes past the limit", XText(meshFanOut)},
        {"references multiplying animation keys past the limit", XText(keyFanOut)},
        {"references multiplying faces past the limit", XText(faceFanOut)},
        {"references multiplying texture names past the limit", XText(textureFanOut)},
        {"references multiplying frame names past the limit", XText(nameFanOut)},
        {"references multiplying animation names past the limit", XText(animationNameFanOut)},
        {"skin weight past the vertices", XText("Mesh { " + tri + "SkinWeights { \"A\"; 1; 3; 1.0; " + kIdentity16 + " } }")},
        {"skin weights without offset", XText("Mesh { " + tri + "SkinWeights { \"A\"; 1; 0; 1.0; } }")},
        {"normals for other faces", XText("Mesh { " + tri + "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }")},
        {"normal index out of range", XText("Mesh { " + tri + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }")},
        {"duplication index out of range", XText("Mesh { " + tri + "VertexDuplicationIndices { 3; 3; 0, 1, 3; } }")},
        {"too few texture coordinates", XText("Mesh { " + tri + "MeshTextureCoords { 2; 0;0;, 1;1;; } }")},
        {"vertex colour past the vertices", XText("Mesh { " + tri + "MeshVertexColors { 1; 7; 1;1;1;1;;; } }")},
        {"key value count wrong for its type", XText("Frame A { } AnimationSet { Animation { {A} AnimationKey { 0; 1; 0;3;1,2,3;;; } } }")},
        {"unknown key type", XText("Frame A { } AnimationSet { Animation { {A} AnimationKey { 7; 1; 0;3;1,2,3;;; } } }")},
        {"animation of a missing frame", XText("AnimationSet { Animation { {Gone} AnimationKey { 2; 1; 0;3;1,2,3;;; } } }")},
        {"zero ticks per second", XText("AnimTicksPerSecond { 0; }")},
        {"string where a number belongs", XText("Frame A { FrameTransformMatrix { \"x\"; } }")},
        {"binary list past the end", [] {
             XBinaryWriter w;
             w.Name("Mesh").Open().Token(6).Dword(0x40000000u);
             return w.bytes();
         }()},
        {"binary unknown token", [] {
             XBinaryWriter w;
             w.Name("Frame").Open().Token(99).Close();
             return w.bytes();
         }()},
        {"compressed body cut short", [] {
             Bytes z = XMsZipStored(XText(kTextTwin));
             z.resize(z.size() - 5);
             return z;
         }()},
    };
    for (const Case& c : cases) {
        std::string why;
        XFileScene s = LoadSceneOrDie(c.file, &why);
        EXPECT_FALSE(why.empty()) << c.what << " loaded";
    }
}

TEST(XFileReader, TruncatedFilesNeverLoadAsSomethingElse) {
    // Every prefix of a valid binary and text file either fails or (for text, where a prefix can
    // end between objects) loads; none may crash or read past the end (checked by sanitizers).
    Bytes binary = BinaryTwin("0032");
    for (std::size_t n = 0; n < binary.size(); ++n) {
        if (n == 16) continue;  // the bare header is a valid, empty file
        Bytes cut(binary.begin(), binary.begin() + n);
        std::string why;
        LoadSceneOrDie(cut, &why);
        EXPECT_FALSE(why.empty()) << "binary prefix of " << n << " bytes loaded";
    }
    Bytes text = XText(kModel);
    for (std::size_t n = 0; n < text.size(); n += 7) {
        Bytes cut(text.begin(), text.begin() + n);
        LoadSceneOrDie(cut);
    }
}

TEST(XFileReader, NumberWordsReadWhollyAndExactly) {
    // A word is a number only when all of it reads as one, rounded as a correct strtod rounds;
    // the expected values are the compiler's own readings of the same digits.
    struct Case {
        const char* word;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0.0},
        {"-12", true, -12.0},
        {"+3", true, 3.0},
        {"1.", true, 1.0},
        {".5", true, 0.5},
        {"0.1", true, 0.1},
        {"-2.5e-3", true, -2.5e-3},
        {"1E+2", true, 100.0},
        {"0.30000000000000004", true, 0.30000000000000004},
        {"123456789012345678901", true, 123456789012345678901.0},
        {"2.2250738585072011e-308", true, 2.2250738585072011e-308},
        {"1e400", true, HUGE_VAL},  // out of range: infinity, as strtod gives it
        {"-", false, 0},
        {"+-5", false, 0},
        {"1e", false, 0},
        {"1.2.3", false, 0},
        {"12abc", false, 0},
        {"0x10", false, 0},
        {"nan", false, 0},
        {"-inf", false, 0},
        {"W-B_Finger3_Left", false, 0},
    };
    for (const Case& c : cases) {
        XTextTokens source(c.word, std::strlen(c.word));
        XToken tok;
        source.Next(tok);
        EXPECT_EQ(tok.kind, c.number ? XTOK_NUMBER : XTOK_NAME) << c.word;
        if (c.number && tok.kind == XTOK_NUMBER) {
            EXPECT_EQ(tok.number, c.value) << c.word;
        }
    }
}

struct KeptBuffer {
    std::vector<int> v;
    void Trim() { TrimKept(v); }
};

TEST(XFileReader, KeptMemoryIsLentToOneStepAtATime) {
    // A lease taken while another is out gets memory of its own; a lease given back is handed
    // out again with its capacity, unless it grew past the limit, which is freed.
    Kept<KeptBuffer> kept;
    {
        KeptLease<KeptBuffer> outer(kept);
        outer->v.reserve(1000);
        KeptLease<KeptBuffer> inner(kept);
        EXPECT_NE(&*inner, &*outer);
        EXPECT_EQ(inner->v.capacity(), 0u);
    }
    {
        KeptLease<KeptBuffer> again(kept);
        EXPECT_EQ(&*again, &kept.value);
        EXPECT_GE(again->v.capacity(), 1000u);
        again->v.reserve(kKeptBytesLimit / sizeof(int) + 1);
    }
    EXPECT_EQ(kept.value.v.capacity(), 0u);
    EXPECT_FALSE(kept.busy.load());
}

}  // namespace
