// Shared by the two halves of the scene builder (scene.cpp: frames, animation and the walk over
// the document; scene_mesh.cpp: one Mesh object and its children). Internal to d3dx/xfile/.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "d3dx/xfile/flat_table.h"
#include "d3dx/xfile/scene.h"

// Reads an object's values in order. Every count is checked against the values that are left
// before anything is allocated for it, so a count can never drive an allocation larger than the
// file itself.
class XValueCursor {
public:
    XValueCursor(const XFileDocument& doc, const XFileObject& obj)
        : doc_(doc), next_(doc.values.data() + obj.firstValue), end_(next_ + obj.valueCount) {}
    std::size_t Left() const { return static_cast<std::size_t>(end_ - next_); }
    bool Float(float& v) {
        if (next_ == end_ || next_->kind >= 0) return false;
        v = ToFloat(*next_++);
        return true;
    }
    bool UInt(std::uint32_t& v);
    bool String(std::string& s);
    // A count of items that each take at least minValuesEach further values.
    bool Count(std::uint32_t& n, std::size_t minValuesEach);
    // n floats in a row, as a vertex or normal list holds them.
    bool Floats(float* out, std::size_t n);

private:
    static float ToFloat(const XFileValue& x) {
        if (x.kind == XFILE_VALUE_INTEGER) return static_cast<float>(x.bits);
        float f;
        std::memcpy(&f, &x.bits, sizeof(f));
        return f;
    }
    const XFileDocument& doc_;
    const XFileValue* next_;
    const XFileValue* end_;
};

// Corners of the file's faces, flattened, with where each face starts.
struct XFaceList {
    std::vector<std::uint32_t> start;  // nFaces + 1 entries
    std::vector<std::uint32_t> corner;
};

// What building one mesh needs only while it runs, kept between meshes and loads.
struct XMeshWork {
    XFaceList faces, normalFaces;
    std::vector<float> fileNormals;
    std::vector<std::uint32_t> faceMaterial, cornerVertex, vertexNormal;
    XFlatTable split;  // (file vertex, normal) -> the vertex added for that pair
    std::vector<std::uint32_t> firstCopy, nextCopy;  // each file vertex's added copies, in order
    void Trim();
};

struct XSceneBuilder {
    const XFileDocument& doc;
    XFileScene& scene;
    char* why;
    std::size_t whySize;
    std::unordered_map<std::string, std::int32_t> byName;  // first object of each name
    std::vector<char> building;  // frames on the current path, to catch reference cycles
    std::size_t vertexTotal;
    std::size_t keyValueTotal;
    std::size_t sceneBytes;  // what frames, mesh instances and animations hold so far, against kXFileMaxSceneBytes
    XMeshWork& work;

    bool Fail(const char* fmt, const std::string& detail);
    // The object a child stands for: inline, or the named object of a reference.
    bool Resolve(const XFileChild& child, std::int32_t& object);
};

bool BuildXFileMesh(XSceneBuilder& b, std::int32_t object, XFileMesh& mesh);
