// The asset generator's shared pieces: where files go, the canvas every picture is drawn on, the
// drawing and text helpers, and one entry point per asset family. Used by every file of assetgen.
//
// Everything here must give the same bytes on every run: no clocks, no unseeded randomness, no
// iteration over unordered containers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- output ------------------------------------------------------------------------------------

// Writes bytes to root/relPath, creating folders; exits with a message when the write fails,
// because a half-written tree must never look like a good one.
void WriteOutputFile(const std::string& root, const std::string& relPath, const std::string& bytes);

// ---- pictures ----------------------------------------------------------------------------------

struct Rgba {  // straight (not premultiplied) colour, components 0..1
  float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Scaled(Rgba c, float k);  // brightness change, alpha kept

// A picture being drawn: premultiplied RGBA floats, x right, y down, pixel centres at +0.5.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<float> px;  // 4 floats per pixel, premultiplied

  Canvas(int w, int h);
  // Paints colour c over pixel (x, y) with the given coverage (Porter-Duff "over").
  void Over(int x, int y, Rgba c, float coverage);
  // Composites another canvas with its top-left corner at (x, y).
  void Paste(const Canvas& src, int x, int y);
};

// Signed distance in pixels from a point to a shape's outline, negative inside.
using Shape = std::function<float(float x, float y)>;
// Colour of the paint at a point.
using Paint = std::function<Rgba(float x, float y)>;

Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Circle(float cx, float cy, float radius);
Shape Capsule(float ax, float ay, float bx, float by, float halfWidth);
Shape ConvexPolygon(std::vector<float> xy);  // corners clockwise on screen (y down)
Shape Ring(Shape s, float halfWidth);        // band of the given half width along an outline
Shape Inset(Shape s, float by);              // shrinks a shape (grows it for negative by)
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);

Paint Solid(Rgba c);
Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom);
Paint RadialGradient(float cx, float cy, float radius, Rgba centre, Rgba edge);

// Fills a shape with a paint, antialiased over one pixel of its outline.
void Fill(Canvas& c, const Shape& shape, const Paint& paint);

// Bytes for a PNG: premultiplied (interface images, drawn with source ONE) or straight alpha
// (images drawn through the sprite with ordinary alpha blending).
enum class AlphaForm { Premultiplied, Straight };
std::vector<uint8_t> ToRgba8(const Canvas& c, AlphaForm form);
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

// ---- text --------------------------------------------------------------------------------------

enum class Face { Regular, Bold };

struct GlyphImage {
  int width = 0, height = 0;  // bitmap size in pixels
  int left = 0, top = 0;      // bitmap origin relative to the pen: left bearing, rise above baseline
  int advance = 0;            // pen advance in whole pixels
  std::vector<uint8_t> coverage;
};

struct FaceMetrics {
  int ascender = 0, descender = 0, lineHeight = 0;  // whole pixels; descender is positive
};

GlyphImage RenderGlyph(Face face, int pixelSize, uint32_t code);
FaceMetrics GetFaceMetrics(Face face, int pixelSize);
int KerningPixels(Face face, int pixelSize, uint32_t first, uint32_t second);
std::string FontFilePath(Face face);

// Width in pixels of a line of text, kerning included.
int TextWidth(Face face, int pixelSize, const std::string& text);
// Draws text with its baseline at y, starting at x.
void DrawText(Canvas& c, Face face, int pixelSize, const std::string& text, float x, float baseline, Rgba colour);
// Draws text centred on (cx, cy), the vertical centre taken between cap height and baseline.
void DrawTextCentred(Canvas& c, Face face, int pixelSize, const std::string& text, float cx, float cy, Rgba colour);

// ---- asset families ----------------------------------------------------------------------------

// One picture the game loads, remembered for the contact sheet at the size it is drawn.
struct SheetEntry {
  std::string name;
  Canvas picture;
  AlphaForm form;
  int drawnWidth, drawnHeight;
};

void GenerateModels(const std::string& root);
void GenerateTextures(const std::string& root, std::vector<SheetEntry>& sheet);
void GenerateFont(const std::string& root, std::vector<SheetEntry>& sheet);
void GenerateSounds(const std::string& root);
void GenerateShaders(const std::string& root);
void GenerateSettings(const std::string& root);
// Kestrane.ico at path (not in the asset tree: the resource compiler builds it into the exe).
void GenerateIcon(const std::string& path);
void WriteContactSheet(const std::string& path, const std::vector<SheetEntry>& sheet);
