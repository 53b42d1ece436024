// The walk over a .x document: frames and their transforms, where meshes hang, AnimTicksPerSecond
// and animation sets. Meshes themselves are built in scene_mesh.cpp.
#include "d3dx/xfile/scene.h"

#include <cmath>
#include <cstring>

#include "d3dx/xfile/kept.h"
#include "d3dx/xfile/scene_local.h"

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool ReadMatrix(XValueCursor& c, float m[16]) {
    for (int i = 0; i < 16; ++i)
        if (!c.Float(m[i])) return false;
    return true;
}

bool BuildFrame(XSceneBuilder& b, std::int32_t object, std::int32_t parent, int depth, std::int32_t& out);

// A Frame's children: its transform, child frames and meshes, inline or by reference.
bool BuildFrameChildren(XSceneBuilder& b, std::int32_t object, std::int32_t frame, int depth) {
    bool haveMatrix = false;
    const XFileObject& obj = b.doc.objects[object];
    for (const XFileChild& child : obj.children) {
        std::int32_t target;
        if (!b.Resolve(child, target)) return false;
        const XFileObject& t = b.doc.objects[target];
        if (t.type == "FrameTransformMatrix" && child.object >= 0) {
            if (haveMatrix) continue;  // the first one counts
            XValueCursor c(b.doc, t);
            if (!ReadMatrix(c, b.scene.frames[frame].matrix))
                return b.Fail("frame \"%s\": FrameTransformMatrix needs 16 numbers", obj.name);
            haveMatrix = true;
        } else if (t.type == "Frame") {
            std::int32_t sub;
            if (!BuildFrame(b, target, frame, depth + 1, sub)) return false;
            b.scene.frames[frame].children.push_back(sub);
        } else if (t.type == "Mesh") {
            XFileMesh mesh;
            if (!BuildXFileMesh(b, target, mesh)) return false;
            b.scene.meshes.push_back(std::move(mesh));
            b.scene.frames[frame].meshes.push_back(static_cast<std::int32_t>(b.scene.meshes.size() - 1));
        }
    }
    return true;
}

bool BuildFrame(XSceneBuilder& b, std::int32_t object, std::int32_t parent, int depth, std::int32_t& out) {
    const XFileObject& obj = b.doc.objects[object];
    if (depth > kXFileMaxDepth) return b.Fail("frame \"%s\": frames nested too deeply", obj.name);
    if (b.building[object]) return b.Fail("frame \"%s\" contains itself through a reference", obj.name);
    if (b.scene.frames.size() >= kXFileMaxFrames) return b.Fail("too many frames%s", std::string());
    b.sceneBytes += sizeof(XFileFrame) + obj.name.size();
    if (b.sceneBytes > kXFileMaxSceneBytes) return b.Fail("frame \"%s\": too much frame data in the file", obj.name);
    out = static_cast<std::int32_t>(b.scene.frames.size());
    XFileFrame frame;
    frame.hasName = !obj.name.empty();
    frame.name = obj.name;
    std::memcpy(frame.matrix, kIdentity, sizeof(kIdentity));
    frame.parent = parent;
    b.scene.frames.push_back(frame);
    b.building[object] = 1;
    bool ok = BuildFrameChildren(b, object, out, depth);
    b.building[object] = 0;
    return ok;
}

bool BuildAnimationKey(XSceneBuilder& b, const XFileObject& obj, XFileAnimationKey& key) {
    XValueCursor c(b.doc, obj);
    std::uint32_t count;
    if (!c.UInt(key.type) || !c.Count(count, 3))
        return b.Fail("AnimationKey \"%s\": bad key type or count", obj.name);
    int per = XFileKeyValueCount(key.type);
    if (per == 0) return b.Fail("AnimationKey \"%s\": unknown key type", obj.name);
    b.keyValueTotal += static_cast<std::size_t>(count) * per;
    if (b.keyValueTotal > kXFileMaxKeyValues) return b.Fail("AnimationKey \"%s\": too many keys in the file", obj.name);
    key.times.reserve(count);
    key.values.reserve(static_cast<std::size_t>(count) * per);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t time, n;
        if (!c.UInt(time) || !c.UInt(n)) return b.Fail("AnimationKey \"%s\": truncated key", obj.name);
        if (n != static_cast<std::uint32_t>(per))
            return b.Fail("AnimationKey \"%s\": value count does not match the key type", obj.name);
        key.times.push_back(time);
        for (int j = 0; j < per; ++j) {
            float v;
            if (!c.Float(v)) return b.Fail("AnimationKey \"%s\": truncated key", obj.name);
            key.values.push_back(v);
        }
    }
    return true;
}

bool BuildAnimation(XSceneBuilder& b, std::int32_t object, XFileAnimation& anim) {
    const XFileObject& obj = b.doc.objects[object];
    anim.name = obj.name;
    anim.hasOptions = false;
    anim.openClosed = anim.positionQuality = 0;
    for (const XFileChild& child : obj.children) {
        std::int32_t target;
        if (!b.Resolve(child, target)) return false;
        const XFileObject& t = b.doc.objects[target];
        if (child.object < 0) {
            if (anim.target.empty()) anim.target = child.refName;
        } else if (t.type == "AnimationKey") {
            XFileAnimationKey key;
            if (!BuildAnimationKey(b, t, key)) return false;
            anim.keys.push_back(std::move(key));
        } else if (t.type == "AnimationOptions") {
            XValueCursor c(b.doc, t);
            if (!c.UInt(anim.openClosed) || !c.UInt(anim.positionQuality))
                return b.Fail("AnimationOptions in \"%s\" needs two numbers", obj.name);
            anim.hasOptions = true;
        } else if (t.type == "Frame" && anim.target.empty()) {
            anim.target = t.name;  // an inline frame names the target the same way a reference does
        }
    }
    return true;
}

bool BuildAnimationSet(XSceneBuilder& b, std::int32_t object) {
    const XFileObject& obj = b.doc.objects[object];
    XFileAnimationSet set;
    set.name = obj.name;
    for (const XFileChild& child : obj.children) {
        std::int32_t target;
        if (!b.Resolve(child, target)) return false;
        if (b.doc.objects[target].type != "Animation") continue;
        XFileAnimation anim;
        if (!BuildAnimation(b, target, anim)) return false;
        // Sets may list one animation by reference many times; its names are copied each time.
        b.sceneBytes += sizeof(XFileAnimation) + anim.name.size() + anim.target.size();
        if (b.sceneBytes > kXFileMaxSceneBytes) return b.Fail("AnimationSet \"%s\": too much animation data", obj.name);
        // An animation that names no frame has nothing to drive.
        if (!anim.target.empty()) set.animations.push_back(std::move(anim));
    }
    b.scene.animationSets.push_back(std::move(set));
    return true;
}

bool BuildTopLevel(XSceneBuilder& b, std::int32_t object) {
    const XFileObject& obj = b.doc.objects[object];
    if (obj.type == "Frame") {
        std::int32_t frame;
        if (!BuildFrame(b, object, -1, 1, frame)) return false;
        b.scene.rootFrames.push_back(frame);
    } else if (obj.type == "Mesh") {
        XFileMesh mesh;
        if (!BuildXFileMesh(b, object, mesh)) return false;
        b.scene.meshes.push_back(std::move(mesh));
        b.scene.rootMeshes.push_back(static_cast<std::int32_t>(b.scene.meshes.size() - 1));
    } else if (obj.type == "AnimTicksPerSecond") {
        XValueCursor c(b.doc, obj);
        if (!c.UInt(b.scene.ticksPerSecond) || b.scene.ticksPerSecond == 0)
            return b.Fail("AnimTicksPerSecond needs a number above zero%s", std::string());
        b.scene.hasTicksPerSecond = true;
    } else if (obj.type == "AnimationSet") {
        return BuildAnimationSet(b, object);
    }
    return true;
}

}  // namespace

bool XValueCursor::UInt(std::uint32_t& v) {
    if (next_ == end_) return false;
    const XFileValue& x = *next_++;
    if (x.kind == XFILE_VALUE_INTEGER) {
        v = x.bits;
        return true;
    }
    if (x.kind != XFILE_VALUE_FLOAT) return false;
    // A float that is exactly a whole number in range (1.0, or -0) counts as that number.
    float f;
    std::memcpy(&f, &x.bits, sizeof(f));
    double d = f;
    if (!(d >= 0.0 && d <= 4294967295.0) || d != std::floor(d)) return false;
    v = static_cast<std::uint32_t>(d);
    return true;
}

bool XValueCursor::String(std::string& s) {
    if (next_ == end_ || next_->kind < 0) return false;
    s = doc_.strings[static_cast<std::size_t>((next_++)->kind)];
    return true;
}

bool XValueCursor::Floats(float* out, std::size_t n) {
    if (Left() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (next_[i].kind >= 0) return false;
        out[i] = ToFloat(next_[i]);
    }
    next_ += n;
    return true;
}

bool XValueCursor::Count(std::uint32_t& n, std::size_t minValuesEach) {
    if (!UInt(n)) return false;
    return minValuesEach == 0 || n <= Left() / minValuesEach;
}

bool XSceneBuilder::Fail(const char* fmt, const std::string& detail) {
    if (why && whySize) std::snprintf(why, whySize, fmt, detail.c_str());
    return false;
}

bool XSceneBuilder::Resolve(const XFileChild& child, std::int32_t& object) {
    if (child.object >= 0) {
        object = child.object;
        return true;
    }
    auto it = byName.find(child.refName);
    if (it == byName.end()) return Fail("reference to \"%s\", which the file does not define", child.refName);
    object = it->second;
    return true;
}

int XFileKeyValueCount(std::uint32_t type) {
    switch (type) {
    case XFILE_KEY_ROTATION: return 4;
    case XFILE_KEY_SCALE: return 3;
    case XFILE_KEY_POSITION: return 3;
    case XFILE_KEY_MATRIX: return 16;
    default: return 0;
    }
}

namespace {
// The document between reading and building, and the mesh builder's lists: each needed only for
// the moment of one load.
Kept<XFileDocument> g_keptDocument;
Kept<XMeshWork> g_keptMeshWork;
}  // namespace

bool BuildXFileScene(const XFileDocument& doc, XFileScene& scene, char* why, std::size_t whySize) {
    scene = XFileScene();
    scene.hasTicksPerSecond = false;
    scene.ticksPerSecond = kXFileDefaultTicksPerSecond;
    KeptLease<XMeshWork> work(g_keptMeshWork);
    XSceneBuilder b{doc, scene, why, whySize, {}, std::vector<char>(doc.objects.size(), 0), 0, 0, 0, *work};
    for (std::size_t i = 0; i < doc.objects.size(); ++i)
        if (!doc.objects[i].name.empty()) b.byName.emplace(doc.objects[i].name, static_cast<std::int32_t>(i));
    for (std::int32_t root : doc.roots)
        if (!BuildTopLevel(b, root)) return false;
    return true;
}


bool LoadXFileScene(const void* data, std::size_t size, XFileScene& scene, char* why, std::size_t whySize) {
    KeptLease<XFileDocument> doc(g_keptDocument);
    return ReadXFileDocument(data, size, *doc, why, whySize) && BuildXFileScene(*doc, scene, why, whySize);
}
