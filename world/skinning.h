// Software skinning of one mesh container: the bone matrices of the current pose and the skin's
// UpdateSkinnedMesh from the bind pose (SourceMesh's vertices, read once) into the working mesh.
// The drawing step calls it for every skinned container at every draw, whether or not the pose
// changed; the working mesh is written only when its skinned vertices differ from what it holds
// (DrawnVertices), so whoever replaces the working mesh clears DrawnVertices.
#pragma once

#include "world/bone_hierarchy.h"

// BoneMatrices[i] = BoneOffsetMatrices[i] x *BoneMatrixPtrs[i]. A bone whose frame was not found
// (null pointer) gets the identity, so its vertices stay where the bind pose has them. Does
// nothing for a container without skin information.
void SkinMeshContainer(BoneMeshContainer& container);
