// One Mesh data object and its children (MeshNormals, MeshTextureCoords, MeshVertexColors,
// MeshMaterialList with its Materials, XSkinMeshHeader, SkinWeights, VertexDuplicationIndices)
// turned into an XFileMesh that a vertex and index buffer can be filled from.
//
// Vertices: a file vertex keeps its index when all its corners agree on one normal; each further
// normal it carries gets a new vertex after the file's vertices, and skin weights follow the file
// vertex to all its copies. Faces: polygons are fanned from their first corner, keeping the
// winding. Anything out of range fails the whole mesh rather than being clamped.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3dx/xfile/kept.h"

#include "d3dx/xfile/scene_local.h"

namespace {

const std::uint32_t kNoVertex = 0xffffffffu;

bool ReadFaces(XValueCursor& c, std::uint32_t indexLimit, XFaceList& faces) {
    faces.start.clear();
    faces.corner.clear();
    std::uint32_t count;
    if (!c.Count(count, 4)) return false;  // a face takes at least its count and three indices
    faces.start.reserve(count + 1);
    faces.corner.reserve(static_cast<std::size_t>(count) * 3);
    faces.start.push_back(0);
    for (std::uint32_t f = 0; f < count; ++f) {
        std::uint32_t n;
        if (!c.UInt(n) || n < 3 || n > c.Left()) return false;
        for (std::uint32_t k = 0; k < n; ++k) {
            std::uint32_t index;
            if (!c.UInt(index) || index >= indexLimit) return false;
            faces.corner.push_back(index);
        }
        faces.start.push_back(static_cast<std::uint32_t>(faces.corner.size()));
    }
    return true;
}

bool ReadVectors(XValueCursor& c, int width, std::vector<float>& out, std::uint32_t& count) {
    if (!c.Count(count, width)) return false;
    out.resize(static_cast<std::size_t>(count) * width);
    return c.Floats(out.data(), out.size());
}

std::uint32_t PackColor(const float rgba[4]) {
    std::uint32_t out = 0;
    const int order[4] = {3, 0, 1, 2};  // A, R, G, B from the high byte down
    for (int i = 0; i < 4; ++i) {
        float v = rgba[order[i]];
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        out = (out << 8) | static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    }
    return out;
}

bool BuildMaterial(XSceneBuilder& b, std::int32_t object, XFileMaterial& m) {
    const XFileObject& obj = b.doc.objects[object];
    XValueCursor c(b.doc, obj);
    float* fields[11] = {&m.diffuse[0], &m.diffuse[1], &m.diffuse[2], &m.diffuse[3], &m.power,
                         &m.specular[0], &m.specular[1], &m.specular[2], &m.emissive[0], &m.emissive[1],
                         &m.emissive[2]};
    for (float* f : fields)
        if (!c.Float(*f)) return b.Fail("material \"%s\" needs 11 numbers", obj.name);
    m.hasTexture = false;
    m.synthesized = false;
    for (const XFileChild& child : obj.children) {
        std::int32_t t;
        if (!b.Resolve(child, t)) return false;
        if (b.doc.objects[t].type != "TextureFilename" || m.hasTexture) continue;
        XValueCursor tc(b.doc, b.doc.objects[t]);
        if (!tc.String(m.texture)) return b.Fail("material \"%s\": TextureFilename needs a string", obj.name);
        m.hasTexture = true;
    }
    return true;
}

bool BuildMaterialList(XSceneBuilder& b, std::int32_t object, std::uint32_t faceCount,
                       std::vector<std::uint32_t>& faceMaterial, XFileMesh& mesh) {
    const XFileObject& obj = b.doc.objects[object];
    XValueCursor c(b.doc, obj);
    std::uint32_t materialCount, indexCount;
    if (!c.UInt(materialCount) || !c.Count(indexCount, 1))
        return b.Fail("mesh \"%s\": bad MeshMaterialList counts", mesh.name);
    std::vector<std::uint32_t> indices(indexCount);
    for (std::uint32_t& i : indices)
        if (!c.UInt(i) || i >= materialCount)
            return b.Fail("mesh \"%s\": material index out of range", mesh.name);
    for (const XFileChild& child : obj.children) {
        if (mesh.materials.size() == materialCount) break;
        std::int32_t t;
        if (!b.Resolve(child, t)) return false;
        if (b.doc.objects[t].type != "Material") continue;
        XFileMaterial m;
        if (!BuildMaterial(b, t, m)) return false;
        // Counted before the copy: one list can name the same material once per value it holds.
        b.sceneBytes += sizeof(XFileMaterial) + m.texture.size();
        if (b.sceneBytes > kXFileMaxSceneBytes) return b.Fail("mesh \"%s\": too much mesh data in the file", mesh.name);
        mesh.materials.push_back(m);
    }
    if (mesh.materials.size() != materialCount)
        return b.Fail("mesh \"%s\": MeshMaterialList holds fewer materials than it declares", mesh.name);
    // Exporters often write fewer indices than faces; the rest take the last one.
    faceMaterial.assign(faceCount, 0);
    for (std::uint32_t f = 0; f < faceCount && !indices.empty(); ++f)
        faceMaterial[f] = indices[f < indexCount ? f : indexCount - 1];
    return true;
}

bool BuildSkinWeights(XSceneBuilder& b, const XFileObject& obj, std::uint32_t fileVertices, XFileMesh& mesh) {
    const std::vector<std::uint32_t>& firstCopy = b.work.firstCopy;
    const std::vector<std::uint32_t>& nextCopy = b.work.nextCopy;
    XValueCursor c(b.doc, obj);
    XFileBone bone;
    std::uint32_t count;
    if (!c.String(bone.name) || !c.Count(count, 2))
        return b.Fail("mesh \"%s\": SkinWeights needs a frame name and a count", mesh.name);
    std::vector<std::uint32_t> vertices(count);
    bone.vertices.reserve(count);
    bone.weights.reserve(count);
    for (std::uint32_t& v : vertices)
        if (!c.UInt(v) || v >= fileVertices)
            return b.Fail("mesh \"%s\": skin weight for a vertex the mesh does not have", mesh.name);
    for (std::uint32_t i = 0; i < count; ++i) {
        float w;
        if (!c.Float(w)) return b.Fail("mesh \"%s\": truncated SkinWeights", mesh.name);
        bone.vertices.push_back(vertices[i]);
        bone.weights.push_back(w);
        for (std::uint32_t extra = firstCopy[vertices[i]]; extra != kNoVertex; extra = nextCopy[extra - fileVertices]) {
            bone.vertices.push_back(extra);
            bone.weights.push_back(w);
        }
    }
    for (float& m : bone.offset)
        if (!c.Float(m)) return b.Fail("mesh \"%s\": SkinWeights needs an offset matrix", mesh.name);
    mesh.bones.push_back(std::move(bone));
    return true;
}

// Output vertex of every face corner; splits file vertices whose corners carry different normals.
// A file vertex keeps the first normal its corners give it; each further normal gets one added
// vertex, numbered in the order the corners first ask for it.
void AssignVertices(const XFaceList& faces, const XFaceList* normalFaces, std::uint32_t fileVertices,
                    XMeshWork& w, XFileMesh& mesh) {
    mesh.vertexSource.resize(fileVertices);
    for (std::uint32_t v = 0; v < fileVertices; ++v) mesh.vertexSource[v] = v;
    w.cornerVertex.resize(faces.corner.size());
    if (!normalFaces) {
        std::copy(faces.corner.begin(), faces.corner.end(), w.cornerVertex.begin());
        return;
    }
    w.vertexNormal.assign(fileVertices, kNoVertex);
    bool tableReady = false;
    for (std::size_t k = 0; k < faces.corner.size(); ++k) {
        std::uint32_t v = faces.corner[k];
        std::uint32_t n = normalFaces->corner[k];
        if (w.vertexNormal[v] == kNoVertex) w.vertexNormal[v] = n;
        if (w.vertexNormal[v] == n) {
            w.cornerVertex[k] = v;
            continue;
        }
        if (!tableReady) {
            w.split.Reset(faces.corner.size() / 8);
            tableReady = true;
        }
        bool added;
        std::uint32_t next = static_cast<std::uint32_t>(mesh.vertexSource.size());
        std::uint32_t vertex = w.split.Find((static_cast<std::uint64_t>(v) << 32) | n, next, added);
        if (added) {
            mesh.vertexSource.push_back(v);
            w.vertexNormal.push_back(n);
        }
        w.cornerVertex[k] = vertex;
    }
}

// Links each file vertex to the vertices added for it, in ascending order, for the skin weights.
void LinkCopies(std::uint32_t fileVertices, XMeshWork& w, const XFileMesh& mesh) {
    w.firstCopy.assign(fileVertices, kNoVertex);
    w.nextCopy.resize(mesh.vertexSource.size() - fileVertices);
    for (std::size_t v = mesh.vertexSource.size(); v-- > fileVertices;) {
        std::uint32_t src = mesh.vertexSource[v];
        w.nextCopy[v - fileVertices] = w.firstCopy[src];
        w.firstCopy[src] = static_cast<std::uint32_t>(v);
    }
}

}  // namespace

bool BuildXFileMesh(XSceneBuilder& b, std::int32_t object, XFileMesh& mesh) {
    const XFileObject& obj = b.doc.objects[object];
    if (b.scene.meshes.size() >= kXFileMaxMeshes) return b.Fail("mesh \"%s\": too many meshes in the file", obj.name);
    mesh.name = obj.name;
    mesh.hasSkin = false;
    mesh.maxWeightsPerVertex = mesh.maxWeightsPerFace = mesh.headerBones = 0;
    mesh.originalVertexCount = 0;
    XMeshWork& w = b.work;
    XValueCursor c(b.doc, obj);
    // Per-vertex lists are read straight into the mesh; vertices added by splitting are appended
    // once their number is known.
    if (!ReadVectors(c, 3, mesh.positions, mesh.fileVertexCount))
        return b.Fail("mesh \"%s\": bad vertex list", mesh.name);
    if (!ReadFaces(c, mesh.fileVertexCount, w.faces))
        return b.Fail("mesh \"%s\": bad face list (count, corner count or vertex index out of range)", mesh.name);
    const XFaceList& faces = w.faces;
    mesh.fileFaceCount = static_cast<std::uint32_t>(faces.start.size() - 1);
    std::uint32_t fileVertices = mesh.fileVertexCount;

    // Children in two passes: what shapes the vertices first, then what refers to them.
    bool haveNormals = false, haveUV = false, haveColors = false;
    w.faceMaterial.assign(mesh.fileFaceCount, 0);
    bool haveMaterials = false;
    for (const XFileChild& child : obj.children) {
        if (child.object < 0) continue;  // meshes take their parts inline
        const XFileObject& t = b.doc.objects[child.object];
        XValueCursor tc(b.doc, t);
        if (t.type == "MeshNormals" && !haveNormals) {
            std::uint32_t n;
            if (!ReadVectors(tc, 3, w.fileNormals, n) || !ReadFaces(tc, n, w.normalFaces))
                return b.Fail("mesh \"%s\": bad MeshNormals", mesh.name);
            if (w.normalFaces.start != faces.start)
                return b.Fail("mesh \"%s\": MeshNormals faces do not match the mesh faces", mesh.name);
            haveNormals = true;
        } else if (t.type == "MeshTextureCoords" && !haveUV) {
            std::uint32_t n;
            if (!ReadVectors(tc, 2, mesh.texcoords, n) || n < fileVertices)
                return b.Fail("mesh \"%s\": fewer texture coordinates than vertices", mesh.name);
            haveUV = true;
        } else if (t.type == "MeshVertexColors" && !haveColors) {
            std::uint32_t n;
            if (!tc.Count(n, 5)) return b.Fail("mesh \"%s\": bad MeshVertexColors count", mesh.name);
            mesh.colors.assign(fileVertices, 0xffffffffu);
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t index;
                float rgba[4];
                if (!tc.UInt(index) || index >= fileVertices || !tc.Float(rgba[0]) || !tc.Float(rgba[1]) ||
                    !tc.Float(rgba[2]) || !tc.Float(rgba[3]))
                    return b.Fail("mesh \"%s\": vertex colour for a vertex the mesh does not have", mesh.name);
                mesh.colors[index] = PackColor(rgba);
            }
            haveColors = true;
        } else if (t.type == "MeshMaterialList" && !haveMaterials) {
            if (!BuildMaterialList(b, child.object, mesh.fileFaceCount, w.faceMaterial, mesh)) return false;
            haveMaterials = true;
        } else if (t.type == "XSkinMeshHeader") {
            if (!tc.UInt(mesh.maxWeightsPerVertex) || !tc.UInt(mesh.maxWeightsPerFace) || !tc.UInt(mesh.headerBones))
                return b.Fail("mesh \"%s\": XSkinMeshHeader needs three numbers", mesh.name);
            mesh.hasSkin = true;
        } else if (t.type == "VertexDuplicationIndices") {
            std::uint32_t n;
            if (!tc.Count(n, 1) || !tc.UInt(mesh.originalVertexCount))
                return b.Fail("mesh \"%s\": bad VertexDuplicationIndices", mesh.name);
            mesh.duplicationIndices.resize(n);
            for (std::uint32_t& i : mesh.duplicationIndices)
                if (!tc.UInt(i) || i >= fileVertices)
                    return b.Fail("mesh \"%s\": duplication index out of range", mesh.name);
        }
    }

    AssignVertices(faces, haveNormals ? &w.normalFaces : nullptr, fileVertices, w, mesh);
    std::size_t vertexCount = mesh.vertexSource.size();
    b.vertexTotal += vertexCount;
    if (b.vertexTotal > kXFileMaxVertices) return b.Fail("mesh \"%s\": too many vertices in the file", mesh.name);

    // Added vertices copy their file vertex; a longer texture coordinate list is cut to the
    // vertices. Normals are gathered by the normal each vertex was given.
    mesh.positions.resize(vertexCount * 3);
    if (haveUV) mesh.texcoords.resize(vertexCount * 2);
    if (haveColors) mesh.colors.resize(vertexCount);
    for (std::size_t v = fileVertices; v < vertexCount; ++v) {
        std::uint32_t src = mesh.vertexSource[v];
        std::memcpy(&mesh.positions[v * 3], &mesh.positions[src * 3], 3 * sizeof(float));
        if (haveUV) std::memcpy(&mesh.texcoords[v * 2], &mesh.texcoords[src * 2], 2 * sizeof(float));
        if (haveColors) mesh.colors[v] = mesh.colors[src];
    }
    if (haveNormals) {
        mesh.normals.resize(vertexCount * 3);
        for (std::size_t v = 0; v < vertexCount; ++v) {
            if (w.vertexNormal[v] != kNoVertex)
                std::memcpy(&mesh.normals[v * 3], &w.fileNormals[w.vertexNormal[v] * 3], 3 * sizeof(float));
            else
                std::memset(&mesh.normals[v * 3], 0, 3 * sizeof(float));
        }
    }

    std::size_t triangles = faces.corner.size() - 2 * static_cast<std::size_t>(mesh.fileFaceCount);
    mesh.indices.reserve(triangles * 3);
    mesh.attributes.reserve(triangles);
    mesh.triangleFace.reserve(triangles);
    for (std::uint32_t f = 0; f < mesh.fileFaceCount; ++f) {
        std::uint32_t first = faces.start[f], end = faces.start[f + 1];
        for (std::uint32_t k = first + 1; k + 1 < end; ++k) {
            mesh.indices.push_back(w.cornerVertex[first]);
            mesh.indices.push_back(w.cornerVertex[k]);
            mesh.indices.push_back(w.cornerVertex[k + 1]);
            mesh.attributes.push_back(w.faceMaterial[f]);
            mesh.triangleFace.push_back(f);
        }
    }

    // Skin weights last: they need to know which vertices each file vertex was copied into.
    bool linked = false;
    for (const XFileChild& child : obj.children) {
        if (child.object < 0 || b.doc.objects[child.object].type != "SkinWeights") continue;
        if (!linked) LinkCopies(fileVertices, w, mesh);
        linked = true;
        if (!BuildSkinWeights(b, b.doc.objects[child.object], fileVertices, mesh)) return false;
        mesh.hasSkin = true;
    }
    // One instance is bounded by the file's size; references can repeat it, so the total is bounded.
    std::size_t words = mesh.positions.size() + mesh.normals.size() + mesh.texcoords.size() + mesh.colors.size() +
                        mesh.vertexSource.size() + mesh.indices.size() + mesh.attributes.size() +
                        mesh.triangleFace.size() + mesh.duplicationIndices.size();
    for (const XFileBone& bone : mesh.bones) words += bone.vertices.size() + bone.weights.size() + 16;
    b.sceneBytes += sizeof(XFileMesh) + mesh.name.size() + 4 * words;
    if (b.sceneBytes > kXFileMaxSceneBytes) return b.Fail("mesh \"%s\": too much mesh data in the file", mesh.name);
    return true;
}

void XMeshWork::Trim() {
    TrimKept(faces.start);
    TrimKept(faces.corner);
    TrimKept(normalFaces.start);
    TrimKept(normalFaces.corner);
    TrimKept(fileNormals);
    TrimKept(faceMaterial);
    TrimKept(cornerVertex);
    TrimKept(vertexNormal);
    split.Trim(kKeptBytesLimit);
    TrimKept(firstCopy);
    TrimKept(nextCopy);
}
