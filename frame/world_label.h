// Where a world object's caption goes on screen and what it says: the projection of a world
// point into back-buffer pixels, and the caption's text, dark bar and text rectangle, centred
// 1.2 units above the object's position. Platform-free; the object drawing step of the play frame
// (world_object_draw.cpp) draws what this lays out.
#pragma once

#include "d3dx/d3dx9.h"

class WorldObject;

// A point the caption cannot show at: beyond the far plane or behind the camera.
const float kOffScreen = -1000.0f;

// World point to screen pixels with g_viewMatrix, g_projectionMatrix and the whole back buffer
// (g_screenWidth x g_screenHeight, depth 0..1) as viewport; (-1000, -1000) when its depth is
// beyond 1.
D3DXVECTOR2 ProjectToScreen(D3DXVECTOR3 point);

// One caption: 10 pixels of bar per character, 20 pixels high, centred on the projected point;
// the text centred in the same span, starting 7 pixels above the point and free to run to the
// bottom of the screen. Coordinates are truncated toward zero.
struct CaptionLayout {
    const char* text;            // g_textBuffer: "<name> (F)" for a chest, else the bare name (<= 63)
    int barLeft, barRight, barY; // the bar's two ends, on one row
    int textLeft, textTop, textRight, textBottom;
};

// Formats the caption into the interface's scratch text (g_textBuffer), which it points at.
CaptionLayout LayOutCaption(const WorldObject& object);
