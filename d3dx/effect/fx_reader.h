// The effect reader: the top-level declarations of a text effect file (HLSL with techniques),
// without compiling any of it. Used by the effect object (effect.cpp) and its tests; platform-free.
//
// It recognises global variables (the effect's parameters, with type, semantic, annotations and
// numeric initial values), struct and typedef declarations, function definitions, and techniques
// with their passes and state assignments. It refuses text that does not hold together: brackets
// that do not match, an unterminated comment or string, a declaration it cannot read, an unknown
// type, no technique, a pass that compiles a function not defined before it or for a profile
// Direct3D 9 lacks, a sampler naming a texture that is not declared, and preprocessor directives
// other than #pragma and #line (nothing here preprocesses).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "d3dx/effect/effect.h"

namespace d3dx_internal {

struct FxParameter {
    std::string name;
    std::string semantic;
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_VOID;
    UINT rows = 0, columns = 0;
    UINT elements = 0;  // 0: not an array
    std::vector<float> initial;  // the initializer's numbers, only when they fill the whole value
    std::string initialString;   // a string parameter's or annotation's initial text
    std::vector<FxParameter> annotations;
    std::vector<std::string> references;  // identifiers in the initializer (a sampler's texture)
};

struct FxPass {
    std::string name;
    std::vector<FxParameter> annotations;
    std::string vertexShader, pixelShader;  // functions compiled for the pass, empty when none
    std::vector<std::string> references;    // identifiers in the state values
};

struct FxTechnique {
    std::string name;
    std::vector<FxParameter> annotations;
    std::vector<FxPass> passes;
};

struct FxFunction {
    std::string name;
    std::vector<std::string> references;  // identifiers in the body
};

struct FxOutline {
    std::vector<FxParameter> parameters;  // non-static globals, in file order
    std::vector<FxTechnique> techniques;
    std::vector<FxFunction> functions;
};

// Reads `size` bytes of effect text. On a refusal returns false and sets error to
// "line N: why" (N counts from 1).
bool ReadFxOutline(const char* text, size_t size, FxOutline* out, std::string* error);

}  // namespace d3dx_internal
