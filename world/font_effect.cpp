// LoadFontEffect (see font_effect.h).
#include "world/font_effect.h"

#include <cstring>
#include <string>

#include "common/diagnostics.h"
#include "common/paths.h"
#include "graphics/device.h"
#include "world/graphics_objects.h"

// The effect's reason comes in its errors buffer as "path(line): error: why" or "path: error:
// why"; the line already names the file, so only the line number and the why are kept.
static void ReportEffectFailure(const char* path, ID3DXBuffer* errors) {
    std::string text = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    std::string reason = text;
    if (text.compare(0, std::strlen(path), path) == 0) {
        std::string rest = text.substr(std::strlen(path));
        size_t error = rest.find(": error: ");
        if (error != std::string::npos) {
            reason = rest.substr(error + 9);
            if (rest[0] == '(' && error > 1) reason = "line " + rest.substr(1, error - 2) + ": " + reason;
        }
    }
    ReportLoadFailure(path, reason.c_str());
}

void LoadFontEffect() {
    const char* path = JoinPath(g_shadersDir, "font.fx");
    ID3DXBuffer* errors = nullptr;
    if (FAILED(D3DXCreateEffectFromFileA(g_device, path, nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                         &g_fontEffect, &errors)))
        ReportEffectFailure(path, errors);
    if (errors) errors->Release();
}
