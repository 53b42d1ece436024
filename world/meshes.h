// The plain meshes: the terrain with its materials and the player figure, which the play frame
// draws and walks on, and the cross model. Start-up loading (LoadGraphics) fills them, the Windows
// frame draws the first two, ground following casts rays at the terrain, and shutdown releases
// them. Each holds one owned reference and starts null (or zero); a file that failed to load
// leaves it so.
#pragma once

#include "d3dx/d3dx9.h"

extern ID3DXMesh* g_mapMesh;              // "map.x", the terrain
extern ID3DXBuffer* g_mapMaterialBuffer;  // D3DXMATERIAL records returned with "map.x"
extern DWORD g_mapMaterialCount;          // records in g_mapMaterialBuffer
extern D3DMATERIAL9* g_mapMaterials;      // new[] copy of those materials, Ambient set to Diffuse
extern ID3DXMesh* g_characterMesh;        // "chara_PH.x", the player figure
extern ID3DXMesh* g_crossMesh;            // KEPT: "cross.x", loaded and released, never drawn
