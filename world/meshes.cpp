// Definitions of the shared plain meshes (see meshes.h); all empty until start-up loads them.
#include "world/meshes.h"

ID3DXMesh* g_mapMesh = nullptr;
ID3DXBuffer* g_mapMaterialBuffer = nullptr;
DWORD g_mapMaterialCount = 0;
D3DMATERIAL9* g_mapMaterials = nullptr;
ID3DXMesh* g_characterMesh = nullptr;
ID3DXMesh* g_crossMesh = nullptr;
