// The .x file as read: templates and a tree of data objects, the same for every encoding.
//
// ReadXFileDocument takes the raw file bytes ("xof " header, then text, binary or MSZIP-compressed
// either), and produces a document: each data object keeps its template name, its own name, its
// values in file order (numbers and strings; the separators of the text form are gone) and its
// children (inline objects or by-name references, in file order). Nothing here knows what a Mesh
// is; d3dx/xfile/scene.h gives the known templates their meaning. Used by the scene builder, the
// inspector and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Limits that keep hostile files from exhausting the stack or memory.
const int kXFileMaxDepth = 64;                                 // nested data objects
const std::size_t kXFileMaxInflated = 256u * 1024u * 1024u;    // bytes after decompression

struct XFileGuid {
    std::uint32_t data1;
    std::uint16_t data2, data3;
    std::uint8_t data4[8];
};

// One value of a data object: a number or a string. Eight bytes, because a large mesh has
// hundreds of thousands of them. A number keeps exactly what the scene builder can ask of it: a
// whole number that fits a DWORD is kept as one (its float is rounded from it when asked); any
// other number as the float it rounds to, with a mark when that rounding lost something, so that
// a DWORD is never read from a number that was not whole.
enum XFileValueKind {
    XFILE_VALUE_INTEGER = -1,  // bits: the number
    XFILE_VALUE_FLOAT = -2,    // bits: a float that is the number exactly
    XFILE_VALUE_ROUNDED = -3,  // bits: the float nearest the number, which is not whole or not in range
};

struct XFileValue {
    std::uint32_t bits;
    std::int32_t kind;  // an XFileValueKind, or for a string its index into XFileDocument::strings

    // No initialisation: value arrays are sized first and then written in one sweep.
    XFileValue() {}
    XFileValue(std::uint32_t b, std::int32_t k) : bits(b), kind(k) {}
};

// A number read as a double (from text or a 64-bit float) as a value.
XFileValue XFileNumberValue(double d);

struct XFileChild {
    std::int32_t object;  // index into XFileDocument::objects; -1 for a reference
    std::string refName;  // the name a reference gives ({ name }); empty for an inline object
};

struct XFileObject {
    std::string type;  // template name, e.g. "Mesh"
    std::string name;  // empty when the object has none
    // Its values, in file order, are XFileDocument::values[firstValue, firstValue + valueCount),
    // even when the file interleaves them with nested objects.
    std::uint32_t firstValue = 0, valueCount = 0;
    std::vector<XFileChild> children;
    std::int32_t parent = -1;  // -1 at top level
};

struct XFileTemplateMember {
    std::string type;                     // primitive ("DWORD") or template name
    std::string name;
    std::vector<std::string> dimensions;  // array sizes: numbers or member names; empty if not an array
};

struct XFileTemplate {
    std::string name;
    XFileGuid guid;
    bool hasGuid;
    std::vector<XFileTemplateMember> members;
    bool open;                          // "[...]": any child object allowed
    std::vector<std::string> restrictions;  // "[A, B]": only these children
};

struct XFileDocument {
    int major, minor;        // format version, e.g. 3 and 3
    char format[5];          // "txt ", "bin ", "tzip" or "bzip"
    int floatBits;           // 32 or 64
    std::vector<XFileTemplate> templates;
    std::vector<XFileObject> objects;  // every data object, parents before children
    std::vector<XFileValue> values;    // of all objects; each object's are one run
    std::vector<std::int32_t> roots;   // top-level objects in file order
    std::vector<std::string> strings;

    // Frees what grew past the limit of memory kept between loads (d3dx/xfile/kept.h).
    void Trim();
};

// Reads a whole .x file from memory into doc, replacing what it held. Returns false with a reason in why (bounded, always
// terminated) for a bad header, truncated or corrupt data, bad syntax or nesting past
// kXFileMaxDepth. References are kept by name and resolved by the scene builder.
bool ReadXFileDocument(const void* data, std::size_t size, XFileDocument& doc, char* why, std::size_t whySize);

// Finds a named data object anywhere in the document (first in file order), or -1.
std::int32_t FindXFileObject(const XFileDocument& doc, const std::string& name);
