// Our D3DX 9 layer: the one header game code includes for every D3DX name it uses.
//
// The names, signatures and result codes follow the D3DX 9 documentation so that game code reads
// like ordinary D3DX code; the implementation is our own. Each line below pulls in one area.
#pragma once

#include "d3dx/platform.h"
#include "d3dx/d3dx9math.h"
#include "d3dx/d3dx9mesh.h"
#include "d3dx/d3dx9anim.h"
#include "d3dx/load/mesh_load.h"
#include "d3dx/load/hierarchy.h"
#include "d3dx/texture/texture.h"
#include "d3dx/sprite/sprite.h"
#include "d3dx/effect/effect.h"
#include "d3dx/line/line.h"
#include "d3dx/font/font.h"
