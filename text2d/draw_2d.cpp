// The 2D drawing functions (see draw_2d.h).
#include "text2d/draw_2d.h"

// Draws text, images, lines and panels straight to the device, each call setting up what it needs.
// Panels break down into a filled rectangle and a frame, and both of these end in DrawLine2D, so
// the one line object draws them all. Text and lines draw nothing while their global object is
// null. The image and gradient quads leave lighting and the z-buffer switched on whatever they
// were before, so a caller that needs them off must switch them off again afterwards.
ID3DXLine* g_line = nullptr;
ID3DXFont* g_fontArial = nullptr;
ID3DXFont* g_fontCourier = nullptr;
ID3DXFont* g_fontColibri = nullptr;
RECT g_textRect = {0, 0, 0, 0};

ID3DXFont* SelectScreenFont(int fontSelector) {
    switch (fontSelector) {
    case kArialFont: return g_fontArial;
    case kCourierFont: return g_fontCourier;
    case kColibriFont: return g_fontColibri;
    default: return nullptr;
    }
}

void DrawText2D(const char* text, int fontSelector, int left, int top, D3DCOLOR colour, DWORD formatA,
                DWORD formatB, int right, int bottom) {
    // Stored before the checks below, so the rectangle also changes on a call that draws nothing.
    g_textRect.left = left;
    g_textRect.top = top;
    g_textRect.right = right;
    g_textRect.bottom = bottom;
    ID3DXFont* font = SelectScreenFont(fontSelector);
    if (!font || !text) return;
    font->DrawTextA(nullptr, text, -1, &g_textRect, formatA | formatB | DT_NOCLIP, colour);
}

// A pre-transformed, textured vertex followed by one unused word: 28 bytes, the stride the
// quad is drawn with.
struct ScreenVertex {
    float x, y, z, rhw;
    float u, v;
    DWORD unused;
};
static_assert(sizeof(ScreenVertex) == 28, "the quad is drawn with a 28-byte stride");

static void SetSamplerFilters(IDirect3DDevice9* device, DWORD filter) {
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, filter);
}

// The quad goes to the device straight from the stack: a vertex buffer made, filled and freed
// for every image costs far more than the copy the device makes of four vertices.
void DrawImage2D(float x, float y, int width, int height, IDirect3DTexture9* texture, IDirect3DDevice9* device,
                 DWORD filter) {
    if (!device) return;
    SetSamplerFilters(device, filter);
    device->SetTexture(0, texture);
    // y is the bottom edge: with y = 100 and height = 20 the quad runs from 80 to 100, and the
    // texture's top row lands at 80.
    float right = x + static_cast<float>(width);
    float top = y - static_cast<float>(height);
    const ScreenVertex quad[4] = {
        {x, top, 1.0f, 1.0f, 0.0f, 0.0f, 0xFFFFFFFF},
        {right, top, 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFFF},
        {right, y, 1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFF},
        {x, y, 1.0f, 1.0f, 0.0f, 1.0f, 0xFFFFFFFF},
    };
    // This format describes 24 bytes, a position and one texture coordinate pair; the 28-byte
    // stride steps over the unused word.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Drawing from user memory also leaves stream 0 without a source, so a later draw from a
    // vertex buffer must set its stream again.
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    SetSamplerFilters(device, D3DTEXF_ANISOTROPIC);
}

struct GradientVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
static const DWORD kGradientFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;  // 0x44

// The device must not be null here. The fan's two triangles share the edge from top-left to
// bottom-right, so the colours blend within each triangle and c1 and c3 never mix directly.
void DrawGradientQuad(D3DCOLOR c0, D3DCOLOR c1, D3DCOLOR c2, D3DCOLOR c3, IDirect3DDevice9* device) {
    device->SetTexture(0, nullptr);
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(4 * sizeof(GradientVertex), 0, kGradientFvf, D3DPOOL_DEFAULT, &buffer, nullptr);
    if (!buffer) return;
    device->SetStreamSource(0, buffer, 0, sizeof(GradientVertex));
    device->SetFVF(kGradientFvf);
    GradientVertex* v = nullptr;
    // A failed lock skips only the drawing; the stream is still unbound and the buffer released
    // below.
    if (SUCCEEDED(buffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0)) && v) {
        // The canvas is 1280 x 800 whatever the screen size.
        v[0] = {0.0f, 0.0f, 1.0f, 1.0f, c0};
        v[1] = {1280.0f, 0.0f, 1.0f, 1.0f, c1};
        v[2] = {1280.0f, 800.0f, 1.0f, 1.0f, c2};
        v[3] = {0.0f, 800.0f, 1.0f, 1.0f, c3};
        buffer->Unlock();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
    }
    // The device holds its own reference to a bound buffer, so it is unbound first to let Release
    // free it.
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

void DrawTransformedSprite(ID3DXSprite* sprite, const D3DXMATRIX& transform, IDirect3DTexture9* texture,
                           D3DXVECTOR3 position, DWORD filter, IDirect3DDevice9* device) {
    if (!sprite) return;
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // Begin sets sampler states of its own, so the filter has to follow it. It must also stay in
    // place until End, which is where the batched sprite is sent to the device.
    SetSamplerFilters(device, filter);
    sprite->SetTransform(&transform);
    sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFF);
    sprite->End();
    SetSamplerFilters(device, D3DTEXF_ANISOTROPIC);
}

// The line object draws from one shared pair of points.
static D3DXVECTOR2 s_linePoints[2];
// Inside BeginLines2D .. EndLines2D the line object stays begun.
static bool s_linesBegun = false;

void BeginLines2D() {
    if (!g_line || s_linesBegun) return;
    s_linesBegun = SUCCEEDED(g_line->Begin());
}

void EndLines2D() {
    if (!s_linesBegun) return;
    g_line->End();
    s_linesBegun = false;
}

// A Begin of the line object reads back and sets its device states and its End writes them
// back: in a batch that happens once for all its lines, not once per line.
static void StrokeLine(const D3DXVECTOR2* points, int count, int width, D3DCOLOR colour) {
    g_line->SetWidth(static_cast<float>(width));
    if (s_linesBegun) {
        g_line->Draw(points, static_cast<DWORD>(count), colour);
        return;
    }
    g_line->Begin();
    g_line->Draw(points, static_cast<DWORD>(count), colour);
    g_line->End();
}

void DrawLine2D(int x1, int y1, int x2, int y2, int width, float r, float g, float b, float a) {
    if (!g_line) return;
    s_linePoints[0] = D3DXVECTOR2(static_cast<float>(x1), static_cast<float>(y1));
    s_linePoints[1] = D3DXVECTOR2(static_cast<float>(x2), static_cast<float>(y2));
    StrokeLine(s_linePoints, 2, width, PackColour(r, g, b, a));
}

void DrawPolyline2D(const D3DXVECTOR2* points, int count, int width, float r, float g, float b, float a) {
    if (!g_line || !points || count < 2) return;
    StrokeLine(points, count, width, PackColour(r, g, b, a));
}

// A rectangle is one line as thick as the rectangle is high, through its middle.
void FillRect2D(float x, float y, int width, int height, float r, float g, float b, float a) {
    int middle = Trunc(y - static_cast<float>(height) / 2.0f);
    DrawLine2D(Trunc(x), middle, Trunc(x + static_cast<float>(width)), middle, height, r, g, b, a);
}

// A frame's corners in whole pixels; the bottom edge runs one pixel below y.
struct FrameEdges {
    int left, right, top, bottom, below;
};

static FrameEdges EdgesOf(float x, float y, int width, int height) {
    return FrameEdges{Trunc(x), Trunc(x + static_cast<float>(width)), Trunc(y - static_cast<float>(height)), Trunc(y),
                      Trunc(y + 1.0f)};
}

void FrameRectAcross2D(float x, float y, int width, int height, int lineWidth, float r, float g, float b, float a) {
    FrameEdges e = EdgesOf(x, y, width, height);
    DrawLine2D(e.left, e.below, e.right, e.below, lineWidth + 1, r, g, b, a);
    DrawLine2D(e.right, e.top, e.left, e.top, lineWidth + 1, r, g, b, a);
}

void FrameRectDown2D(float x, float y, int width, int height, int lineWidth, float r, float g, float b, float a) {
    FrameEdges e = EdgesOf(x, y, width, height);
    DrawLine2D(e.right, e.bottom, e.right, e.top, lineWidth, r, g, b, a);
    DrawLine2D(e.left, e.top, e.left, e.bottom, lineWidth, r, g, b, a);
}

void FrameRect2D(float x, float y, int width, int height, int lineWidth, float r, float g, float b, float a) {
    FrameRectAcross2D(x, y, width, height, lineWidth, r, g, b, a);
    FrameRectDown2D(x, y, width, height, lineWidth, r, g, b, a);
}

// The fill goes first so that the border stays visible on top; each border line is centred on its
// edge and therefore reaches partly outside the fill. The border colour passes through floats and
// is packed again in DrawLine2D, where rounding to nearest gives back the same bytes.
void DrawPanel2D(float x, float y, int width, int height, int borderWidth, float r, float g, float b, float a,
                 D3DCOLOR borderColour) {
    FillRect2D(x, y, width, height, r, g, b, a);
    ColourF border = UnpackColour(borderColour);
    FrameRect2D(x, y, width, height, borderWidth, border.r, border.g, border.b, border.a);
}
