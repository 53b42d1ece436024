// The interface's screen drawing: text in one of the three screen fonts, textured screen quads,
// lines and rectangles with the one shared line object. Every call is complete in itself and is
// made between the scene's BeginScene and EndScene. Screen coordinates are back-buffer pixels, x
// to the right, y down; the image and rectangle functions take the shape's BOTTOM-left corner,
// so a shape covers x .. x + width and y - height .. y. Windows only.
#pragma once

#include "d3dx/d3dx9.h"
#include "text2d/colour.h"
#include "text2d/text_buffer.h"

// The selectors of the three screen fonts, as DrawText2D and a button's caption take them; any
// other number selects no font.
enum FontSelector { kArialFont = 1, kCourierFont = 2, kColibriFont = 3 };

// Made at start-up in this order (line, then screen fonts 1, 2 and 3), released at shutdown.
extern ID3DXLine* g_line;
extern ID3DXFont* g_fontArial;    // screen font kArialFont
extern ID3DXFont* g_fontCourier;  // screen font kCourierFont
extern ID3DXFont* g_fontColibri;  // screen font kColibriFont
extern RECT g_textRect;           // the rectangle of the latest DrawText2D

// The screen font of a FontSelector; null for any other selector.
ID3DXFont* SelectScreenFont(int fontSelector);

// Draws the whole string into (left, top, right, bottom) with formatA | formatB and DT_NOCLIP,
// so text overflows its rectangle rather than being cut. Other selectors draw nothing.
void DrawText2D(const char* text, int fontSelector, int left, int top, D3DCOLOR colour, DWORD formatA,
                DWORD formatB, int right, int bottom);

// The texture (or no texture) on a screen quad, with the filter for this draw only. Afterwards
// lighting and the z-buffer are on, sampler 0 filters anisotropically, and the texture stays
// bound to stage 0.
void DrawImage2D(float x, float y, int width, int height, IDirect3DTexture9* texture, IDirect3DDevice9* device,
                 DWORD filter);

// One quad over the fixed 1280 x 800 canvas, corners top-left, top-right, bottom-right,
// bottom-left, with the four colours blended between them (the title's gradient, the menu's veil).
void DrawGradientQuad(D3DCOLOR c0, D3DCOLOR c1, D3DCOLOR c2, D3DCOLOR c3, IDirect3DDevice9* device);

// One texture with the shared sprite under a 2D transform; the filter applies to this draw only,
// as with DrawImage2D.
void DrawTransformedSprite(ID3DXSprite* sprite, const D3DXMATRIX& transform, IDirect3DTexture9* texture,
                           D3DXVECTOR3 position, DWORD filter, IDirect3DDevice9* device);

// A float position in whole pixels the way the 2D calls round their corners: toward zero.
inline int Trunc(float v) { return static_cast<int>(v); }

void DrawLine2D(int x1, int y1, int x2, int y2, int width, float r, float g, float b, float a);
// The points joined in order, each segment as DrawLine2D would draw it between the same two
// points, in one draw of the device.
void DrawPolyline2D(const D3DXVECTOR2* points, int count, int width, float r, float g, float b, float a);
// The lines, rectangles and polylines drawn between these two calls share the line object's one
// Begin and End, which set and put back its device states. Text may be drawn in between (it sets
// and puts back its own); an image would be drawn with the line's states.
void BeginLines2D();
void EndLines2D();
void FillRect2D(float x, float y, int width, int height, float r, float g, float b, float a);
// Horizontal edges are one pixel thicker than vertical ones; the bottom edge lies one below y.
void FrameRect2D(float x, float y, int width, int height, int lineWidth, float r, float g, float b, float a);
// FrameRect2D's edges of one kind: the horizontal ones (bottom, then top) and the vertical ones
// (right, then left). Drawn both, in either order, they make the same frame, as each edge is of one
// colour; drawn apart, a batch of lines can send the thick and the thin in one draw each.
void FrameRectAcross2D(float x, float y, int width, int height, int lineWidth, float r, float g, float b, float a);
void FrameRectDown2D(float x, float y, int width, int height, int lineWidth, float r, float g, float b, float a);
void DrawPanel2D(float x, float y, int width, int height, int borderWidth, float r, float g, float b, float a,
                 D3DCOLOR borderColour);
