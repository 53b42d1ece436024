// Frame benchmark: frames per second, on one device in one run, of
//   (a) a bare Clear + Present loop,
//   (b) every draw call the play frame makes, written out by hand from data computed once: the
//       clears, the version caption, the debug overlay's lines and texts, the lit sprite, the
//       terrain, the figure, the chest's skinned mesh (skinned once) and its caption, with the
//       same states,
//   (c) the game's own RenderFrame in the play phase, in the same view: the player beside the
//       chest, its caption shown, the overlay on with a full CPU graph.
// The gap between (b) and (c) is what the game's own frame code costs on top of its draw calls;
// the goal is (c) at least 0.95 x (b). (b)/(a) and (c)/(a) say how far each is from the bare
// loop. The three take turns in half-second slices; the spread of the slices' (c)/(b) shows how
// noisy the machine was. It prints figures and asserts nothing. Run it under Wine with a display:
//   tools/wine-run.sh out/<build>/bench/frame/bench_frame_win.exe [seconds per loop, default 3]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/d3dx/bench_clock.h"
#include "common/cpu_meter.h"
#include "common/settings.h"
#include "frame/camera.h"
#include "frame/frame_stats.h"
#include "frame/chest.h"
#include "frame/render_frame.h"
#include "graphics/device.h"
#include "modes/modes.h"
#include "modes/player.h"
#include "shell/startup.h"
#include "shell/window.h"
#include "text2d/draw_2d.h"
#include "world/graphics_objects.h"
#include "world/chest.h"
#include "world/meshes.h"
#include "world/world_object.h"

static void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// One loop's frames and time, added up over its slices.
struct Loop {
    std::function<void()> frame;
    int frames;
    double seconds;
    std::vector<double> sliceRates;
};

// Runs the loop for one slice of about `seconds`, and at least 10 frames, after a few frames of
// warm-up.
static void RunSlice(Loop* loop, double seconds) {
    for (int i = 0; i < 5; ++i) loop->frame();
    int frames = 0;
    Stopwatch watch;
    double elapsed = 0.0;
    while (elapsed < seconds || frames < 10) {
        PumpMessages();
        loop->frame();
        ++frames;
        elapsed = watch.Ms() / 1000.0;
    }
    loop->frames += frames;
    loop->seconds += elapsed;
    loop->sliceRates.push_back(frames / elapsed);
}

static double Rate(const Loop& loop) { return loop.seconds > 0.0 ? loop.frames / loop.seconds : 0.0; }

// The median, smallest and largest of the slices' (c)/(b): how much the machine's load moved it.
static void PrintSliceRatios(const Loop& b, const Loop& c) {
    std::vector<double> r;
    for (size_t i = 0; i < b.sliceRates.size() && i < c.sliceRates.size(); ++i) r.push_back(c.sliceRates[i] / b.sliceRates[i]);
    std::sort(r.begin(), r.end());
    if (r.empty()) return;
    std::printf("(c) / (b) per slice: median %.2f, from %.2f to %.2f over %zu slices\n", r[r.size() / 2], r.front(),
                r.back(), r.size());
}

static void BareFrame() {
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF4D79FF, 1.0f, 0);
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
}

// One line of the 2D layer: width, colour and its points.
struct LineDraw {
    float width;
    D3DCOLOR colour;
    std::vector<D3DXVECTOR2> points;
};
// One text of the 2D layer, in screen font 2.
struct TextDraw {
    std::string text;
    RECT rect;
    DWORD format;
    D3DCOLOR colour;
};
// One subset of the chest's model with what it is drawn with.
struct SubsetDraw {
    ID3DXMesh* mesh;
    DWORD subset;
    D3DMATERIAL9 material;
    IDirect3DTexture9* texture;
    D3DXMATRIX world;
};

// What the play frame draws in this view, computed once.
struct PlayDraws {
    TextDraw version;
    // The overlay as the game draws it: its lines inside one Begin and End of the line object,
    // the thick ones first, then its three texts.
    std::vector<LineDraw> overlayLines;
    std::vector<TextDraw> overlayTexts;
    D3DXMATRIX spriteTransform, terrainWorld, figureWorld;
    D3DXVECTOR3 spritePosition;
    std::vector<SubsetDraw> chest;
    bool captionShown;
    LineDraw captionBar;
    TextDraw caption;
};
static PlayDraws s_draws;

static LineDraw Line(int x1, int y1, int x2, int y2, int width, float r, float g, float b) {
    return LineDraw{static_cast<float>(width), PackColour(r, g, b, 1.0f),
                    {D3DXVECTOR2(static_cast<float>(x1), static_cast<float>(y1)),
                     D3DXVECTOR2(static_cast<float>(x2), static_cast<float>(y2))}};
}

// A frame's horizontal edges (bottom, top), one pixel thicker than its vertical ones.
static void FrameAcross(std::vector<LineDraw>* out, int x, int y, int width, int height, float r, float g, float b) {
    out->push_back(Line(x, y + 1, x + width, y + 1, 2, r, g, b));
    out->push_back(Line(x + width, y - height, x, y - height, 2, r, g, b));
}

static void FrameDown(std::vector<LineDraw>* out, int x, int y, int width, int height, float r, float g, float b) {
    out->push_back(Line(x + width, y, x + width, y - height, 1, r, g, b));
    out->push_back(Line(x, y - height, x, y, 1, r, g, b));
}

static TextDraw Text(const char* text, int left, int top, DWORD format, D3DCOLOR colour, int right, int bottom) {
    return TextDraw{text, RECT{left, top, right, bottom}, format | DT_NOCLIP, colour};
}

// The overlay with the statistics as they stand, in the game's order: the thick lines (frame bar,
// the outlines' horizontal edges, CPU bar), the thin ones (the outlines' vertical edges, the
// marks, the graph as one polyline), then the three figures.
static void PrepareOverlay(PlayDraws* d) {
    const int W = g_screenWidth, H = g_screenHeight, n = g_frameCounter, u = g_cpuUsage;
    const float o = 0.73333335f;
    std::vector<LineDraw>& lines = d->overlayLines;
    float green = static_cast<float>(n % 256) / 255.0f;
    lines.push_back(Line(W - 260, H - 149, static_cast<int>(static_cast<float>(W - 260) + n * 0.7843f), H - 149, 10,
                         1.0f - green, green, 0.0f));
    FrameAcross(&lines, W - 260, H - 144, 200, 10, o, o, 0.0f);
    FrameAcross(&lines, W - 260, H - 68, 200, 54, o, o, 0.0f);
    int red = (2 * u) & 0xFF;
    lines.push_back(Line(W - 260, H - 58, static_cast<int>((W - 258) + u * 0.5f), H - 58, 10, red / 255.0f,
                         (255 - red) / 255.0f, 0.0f));
    FrameDown(&lines, W - 260, H - 144, 200, 10, o, o, 0.0f);
    for (float m : {252.157f, 236.471f, 212.942f, 181.57f, 103.14f}) {
        int x = static_cast<int>(static_cast<float>(W) - m);
        lines.push_back(Line(x, H - 144, x, H - 154, 1, o, o, 0.0f));
    }
    FrameDown(&lines, W - 260, H - 68, 200, 54, o, o, 0.0f);
    LineDraw history = {1.0f, PackColour(0.06666667f, 0.6f, 1.0f, 1.0f), {}};
    for (size_t i = 0; i < g_cpuHistory.size(); ++i) {
        history.points.push_back(D3DXVECTOR2(static_cast<float>(W - 260 + 2 * static_cast<int>(i)),
                                             static_cast<float>(static_cast<int>((H - 70) - g_cpuHistory[i] * 0.5f))));
    }
    lines.push_back(history);
    char text[64];
    std::snprintf(text, sizeof text, "FRU: %i", n);
    d->overlayTexts.push_back(Text(text, W - 120, H - 138, 0, 0xFFFFFFFF, W, H));
    std::snprintf(text, sizeof text, "FPS: %f", static_cast<double>(g_fps));
    d->overlayTexts.push_back(Text(text, W - 260, H - 138, 0, 0xFFFFFFFF, W, H));
    std::snprintf(text, sizeof text, "CPU usage: %d%%", static_cast<int>(g_cpuUsage2));
    d->overlayTexts.push_back(Text(text, W - 260, H - 48, 0, 0xFFFFFFFF, W, H));
}

// The chest's subsets as its drawing step finds them, with the working mesh skinned as the last
// game frame left it.
static void PrepareChest(BoneFrame* f, std::vector<SubsetDraw>* out) {
    if (!f) return;
    BoneMeshContainer* c = static_cast<BoneMeshContainer*>(f->pMeshContainer);
    if (c && c->pSkinInfo) {
        for (DWORD j = 0; j < c->NumAttributeGroups; ++j) {
            DWORD a = c->AttributeTable[j].AttribId;
            if (a < c->Materials.size())
                out->push_back({c->MeshData.pMesh, a, c->Materials[a], c->Textures[a], g_chest->World});
        }
    } else if (c) {
        for (DWORD i = 0; i < c->Materials.size(); ++i)
            out->push_back({c->SourceMesh, i, c->Materials[i], c->Textures[i], f->CombinedTransform * g_chest->World});
    }
    PrepareChest(static_cast<BoneFrame*>(f->pFrameSibling), out);
    PrepareChest(static_cast<BoneFrame*>(f->pFrameFirstChild), out);
}

static void PrepareDraws() {
    PlayDraws& d = s_draws;
    const int W = g_screenWidth, H = g_screenHeight;
    d.version = Text(g_versionText, W - 150, H - 28, 0, 0xFFFFC896, W, H);
    PrepareOverlay(&d);
    D3DXMatrixScaling(&d.terrainWorld, 600.0f, 600.0f, 600.0f);
    D3DXMatrixTranslation(&d.figureWorld, g_playerX, g_playerY - 10.0f, g_playerZ);
    D3DXVECTOR2 centre(100.0f, 100.0f), scale(0.5f, 0.5f), offset(-130.0f, -135.0f);
    D3DXMatrixTransformation2D(&d.spriteTransform, &centre, 0.0f, &scale, nullptr, 0.0f, &offset);
    D3DXMATRIX s, t, m;
    D3DXMatrixScaling(&s, 0.5f, 0.5f, 0.5f);
    D3DXMatrixTranslation(&t, g_playerX + 100.0f, g_playerY + 50.0f, g_playerZ + 5.0f);
    m = s * t * g_viewMatrix * g_projectionMatrix;
    D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f), p;
    D3DXVec3TransformCoord(&p, &origin, &m);
    d.spritePosition = D3DXVECTOR3((p.x + 1.035f) * W, (1.055f - p.y) * H, p.z);
    if (g_chest) PrepareChest(g_chest->Root, &d.chest);
    d.captionShown = g_chest && g_chestPromptShown;
    if (d.captionShown) {
        CaptionLayout c = LayOutCaption(*g_chest);
        d.captionBar = LineDraw{20.0f, PackColour(0.0f, 0.0f, 0.0f, 68.0f / 255.0f),
                                {D3DXVECTOR2(static_cast<float>(c.barLeft), static_cast<float>(c.barY)),
                                 D3DXVECTOR2(static_cast<float>(c.barRight), static_cast<float>(c.barY))}};
        d.caption = Text(c.text, c.textLeft, c.textTop, DT_CENTER, 0xFFFFFFFF, c.textRight, c.textBottom);
    }
}

static void DrawLine(const LineDraw& l) {
    g_line->SetWidth(l.width);
    g_line->Draw(l.points.data(), static_cast<DWORD>(l.points.size()), l.colour);
}

static void DrawText(TextDraw& t) {
    g_fontCourier->DrawTextA(nullptr, t.text.c_str(), -1, &t.rect, t.format, t.colour);
}

static void DrawOverlayByHand() {
    g_line->Begin();
    for (const LineDraw& l : s_draws.overlayLines) DrawLine(l);
    g_line->End();
    for (TextDraw& t : s_draws.overlayTexts) DrawText(t);
}

static void MinimalFrame() {
    PlayDraws& d = s_draws;
    g_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF4D79FF, 1.0f, 0);
    g_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF4D79FF, 1.0f, 0);
    g_device->BeginScene();
    DrawText(d.version);
    DrawOverlayByHand();
    g_device->SetTransform(D3DTS_VIEW, &g_viewMatrix);
    g_device->SetTransform(D3DTS_PROJECTION, &g_projectionMatrix);
    g_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawTransformedSprite(g_sprite, d.spriteTransform, g_texLit[0], d.spritePosition, 3, g_device);
    g_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_device->SetTransform(D3DTS_WORLD, &d.terrainWorld);
    if (g_mapMaterialCount > 0) g_device->SetMaterial(&g_mapMaterials[0]);
    g_device->SetTexture(0, g_texGround[0]);
    if (g_mapMesh) g_mapMesh->DrawSubset(0);
    g_device->SetTransform(D3DTS_WORLD, &d.figureWorld);
    g_device->SetTexture(0, nullptr);
    if (g_characterMesh) g_characterMesh->DrawSubset(0);
    for (SubsetDraw& s : d.chest) {
        g_device->SetTransform(D3DTS_WORLD, &s.world);
        g_device->SetMaterial(&s.material);
        g_device->SetTexture(0, s.texture);
        s.mesh->DrawSubset(s.subset);
    }
    if (d.captionShown) {
        g_line->Begin();
        DrawLine(d.captionBar);
        g_line->End();
        DrawText(d.caption);
    }
    g_device->EndScene();
    g_device->Present(nullptr, nullptr, nullptr, nullptr);
}

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (seconds <= 0.0) seconds = 3.0;
    // The game reads its assets relative to the working folder.
    SetCurrentDirectoryA(KESTRANE_SOURCE_DIR "/assets");
    g_screenWidth = 1280;
    g_screenHeight = 800;
    g_fullscreen = false;
    if (!CreateMainWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL)) {
        std::printf("no window (is DISPLAY set?)\n");
        return 1;
    }
    if (!InitDirect3D(g_hWnd)) {
        std::printf("no Direct3D device\n");
        return 1;
    }
    // The play phase, entry done, no overlay open, the player beside the chest (where the console's
    // "\x -4.8" and "\z -3.2" put it), the debug overlay on with a full, jagged CPU graph.
    g_gamePhase = 1;
    g_phaseChanged = false;
    g_skipPresent = false;
    g_debugMode = true;
    g_playerX = -4.8f;
    g_playerZ = -3.2f;
    // A few game frames first, so that the player stands on the ground and (b) draws the same
    // view of the terrain as (c): the fill cost of the terrain dominates everything else.
    for (int i = 0; i < 30; ++i) RenderFrame();
    g_cpuHistory.clear();
    for (int i = 0; i < kCpuHistoryLength; ++i) g_cpuHistory.push_back((i * 37) % 101);
    PrepareDraws();
    if (!s_draws.captionShown) std::printf("note: the chest's caption is not shown in this view\n");

    // The graph keeps its jagged history while the game's frames run.
    const std::vector<int> history = g_cpuHistory;
    Loop bare = {BareFrame, 0, 0.0, {}}, minimal = {MinimalFrame, 0, 0.0, {}}, game = {[&] {
        RenderFrame();
        g_cpuHistory = history;
    }, 0, 0.0, {}};
    // The loops take turns in slices of half a second, so that a change in the machine's load
    // falls on all three alike.
    const double slice = 0.5;
    for (int i = 0; i < static_cast<int>(seconds / slice + 0.5) || i == 0; ++i) {
        RunSlice(&bare, slice);
        RunSlice(&minimal, slice);
        RunSlice(&game, slice);
    }
    std::printf("%-44s %10s\n", "loop (1280 x 800)", "frames/s");
    const double a = Rate(bare), b = Rate(minimal), c = Rate(game);
    std::printf("%-44s %10.1f\n", "(a) Clear + Present", a);
    std::printf("%-44s %10.1f\n", "(b) the play frame's draw calls by hand", b);
    std::printf("%-44s %10.1f\n", "(c) RenderFrame, play phase", c);
    std::printf("(b) / (a) = %.2f, (c) / (a) = %.2f\n", a > 0 ? b / a : 0.0, a > 0 ? c / a : 0.0);
    PrintSliceRatios(minimal, game);
    std::printf("(c) / (b) = %.2f (goal: at least 0.95)\n", b > 0 ? c / b : 0.0);
    return 0;
}
