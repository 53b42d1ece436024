// The game's icon, Kestrane.ico: the chest of the game under its sky, on a rounded tile, at 16,
// 32, 48 and 256 pixels. It is not part of the asset tree: the resource compiler puts it into
// Kestrane.exe (shell/kestrane.rc.in), whose window class then shows it in the title bar, the
// taskbar and Alt+Tab. Used by main.cpp.
//
// Each size is drawn anew from the same shapes, scaled, so that the small ones stay sharp rather
// than being shrunk from the large one. The three small images are 32-bit bitmaps with an AND mask
// (what every Windows reads); the 256-pixel one is a PNG, as Windows Vista and later expect at
// that size. Colours are stored with straight alpha, as icons are.
#include "tools/assetgen/assetgen.h"

#include <algorithm>
#include <cstdint>

namespace {

const int kSizes[] = {16, 32, 48, 256};

const Rgba kSkyTop{0.20f, 0.34f, 0.86f, 1.0f};
const Rgba kSky{0.30f, 0.47f, 1.0f, 1.0f};   // the play view's sky, 77,121,255
const Rgba kGrass{0.24f, 0.52f, 0.18f, 1.0f};
const Rgba kGrassDark{0.13f, 0.33f, 0.10f, 1.0f};
const Rgba kWood{0.62f, 0.36f, 0.16f, 1.0f};
const Rgba kWoodDark{0.38f, 0.20f, 0.08f, 1.0f};
const Rgba kGold{1.0f, 0.80f, 0.30f, 1.0f};
const Rgba kGoldDark{0.70f, 0.50f, 0.12f, 1.0f};
const Rgba kOutline{0.10f, 0.06f, 0.03f, 1.0f};

Shape Intersect(Shape a, Shape b) {
  return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// The picture at one size: every coordinate is given on a 256-unit tile and scaled to the size.
Canvas DrawIcon(int size) {
  Canvas c(size, size);
  const float k = size / 256.0f;
  auto box = [k](float x0, float y0, float x1, float y1, float r) { return RoundRect(x0 * k, y0 * k, x1 * k, y1 * k, r * k); };
  // The outline is at least one pixel wide, or the small sizes lose the chest's edge.
  const float line = k * 8.0f < 1.0f ? 1.0f : k * 8.0f;

  const Shape tile = box(8, 8, 248, 248, 44);
  Fill(c, tile, VerticalGradient(8 * k, kSkyTop, 170 * k, kSky));
  // A low hill across the bottom, cut to the tile.
  Fill(c, Intersect(tile, Circle(128 * k, 620 * k, 440 * k)), VerticalGradient(180 * k, kGrass, 248 * k, kGrassDark));

  // The chest: its body, the rounded lid above it, two iron-gold bands and the lock.
  const Shape body = box(48, 124, 208, 214, 10);
  const Shape lid = box(48, 64, 208, 132, 30);
  Fill(c, Inset(Union(body, lid), -line), Solid(kOutline));
  Fill(c, body, VerticalGradient(124 * k, kWood, 214 * k, kWoodDark));
  Fill(c, lid, VerticalGradient(64 * k, Scaled(kWood, 1.15f), 132 * k, kWood));
  Fill(c, box(48, 122, 208, 134, 0), Solid(kOutline));   // the seam between lid and body
  for (float x : {76.0f, 162.0f}) {
    Fill(c, Intersect(box(x, 60, x + 18, 220, 0), Union(body, lid)), VerticalGradient(62 * k, kGold, 216 * k, kGoldDark));
  }
  Fill(c, box(108, 110, 148, 156, 8), Solid(kOutline));
  Fill(c, Inset(box(108, 110, 148, 156, 8), line * 0.75f), VerticalGradient(110 * k, kGold, 156 * k, kGoldDark));
  Fill(c, Circle(128 * k, 128 * k, 6 * k), Solid(kOutline));
  return c;
}

void PutU16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// One image of the icon file as a bitmap: the header of a 32-bit bitmap twice the image's height
// (the colour rows, then the AND mask's), bottom row first in both.
std::string BitmapImage(int size, const std::vector<uint8_t>& rgba) {
  const int maskStride = ((size + 31) / 32) * 4;
  std::string out;
  PutU32(out, 40);                  // header size
  PutU32(out, size);                // width
  PutU32(out, 2 * size);            // height of colour and mask together
  PutU16(out, 1);                   // planes
  PutU16(out, 32);                  // bits per pixel
  PutU32(out, 0);                   // uncompressed
  PutU32(out, size * size * 4 + maskStride * size);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);   // resolution and palette: none
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
      out += static_cast<char>(p[3]);
    }
  }
  // The mask marks the fully transparent pixels, for readers that ignore the alpha.
  for (int y = size - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < size; ++x) {
      if (rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0) row[x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += row;
  }
  return out;
}

}  // namespace

void GenerateIcon(const std::string& path) {
  std::vector<std::string> images;
  for (int size : kSizes) {
    const std::vector<uint8_t> rgba = ToRgba8(DrawIcon(size), AlphaForm::Straight);
    images.push_back(size == 256 ? EncodePng(size, size, rgba) : BitmapImage(size, rgba));
  }
  const int count = static_cast<int>(images.size());
  std::string file;
  PutU16(file, 0);       // reserved
  PutU16(file, 1);       // an icon, not a cursor
  PutU16(file, count);
  uint32_t offset = 6 + 16 * count;
  for (int i = 0; i < count; ++i) {
    const int size = kSizes[i];
    file += static_cast<char>(size == 256 ? 0 : size);   // 0 stands for 256
    file += static_cast<char>(size == 256 ? 0 : size);
    file += '\0';        // no palette
    file += '\0';
    PutU16(file, 1);     // planes
    PutU16(file, 32);    // bits per pixel
    PutU32(file, static_cast<uint32_t>(images[i].size()));
    PutU32(file, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const std::string& image : images) file += image;
  WriteOutputFile(".", path, file);
}
