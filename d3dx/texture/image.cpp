// Texture sizes, resizing with the D3DX filters, the colour key (see image.h).
#include "d3dx/texture/image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "d3dx/texture/texture.h"

namespace d3dx_internal {

UINT RoundUpToPowerOfTwo(UINT n) {
    UINT p = 1;
    while (p && p < n) p <<= 1;
    return p;
}

UINT FullMipCount(UINT width, UINT height) {
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1) ++levels;
    return levels;
}

namespace {

inline const DWORD* Row(const ConstPixelRect& r, UINT y) { return (const DWORD*)(r.bits + (size_t)y * r.pitch); }
inline DWORD* Row(const PixelRect& r, UINT y) { return (DWORD*)(r.bits + (size_t)y * r.pitch); }

inline DWORD Channel(DWORD pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

// Rounds to nearest, halves up; v is never negative, so truncating v + 0.5 is the floor.
inline DWORD Pack(const float v[4]) {
    DWORD p = 0;
    for (int c = 0; c < 4; ++c) {
        float rounded = v[c] + 0.5f;
        DWORD b = rounded >= 255.0f ? 255 : (DWORD)rounded;
        p |= b << (8 * c);
    }
    return p;
}

// The source pixels one destination pixel covers along one axis, with the share of the
// destination pixel each one fills: taps[d] covers source pixels first .. first + count - 1, their
// shares at weights[offset ..]. Spans are compared in units of 1/(src * dst) so that the shares
// come out exact: source pixel s spans [s*dst, (s+1)*dst), destination d [d*src, (d+1)*src).
struct Tap {
    UINT first, count, offset;
};

struct AreaTaps {
    std::vector<Tap> taps;
    std::vector<float> weights;

    AreaTaps(UINT src, UINT dst) : taps(dst) {
        for (UINT d = 0; d < dst; ++d) {
            UINT64 lo = (UINT64)d * src, hi = lo + src;
            UINT s = (UINT)(lo / dst);
            taps[d].first = s;
            taps[d].offset = (UINT)weights.size();
            for (; s < src && (UINT64)s * dst < hi; ++s) {
                UINT64 from = std::max(lo, (UINT64)s * dst), to = std::min(hi, (UINT64)(s + 1) * dst);
                weights.push_back((float)((double)(to - from) / (double)src));
            }
            taps[d].count = (UINT)weights.size() - taps[d].offset;
        }
    }
};

// Resamples one source row across into `out` (dst.width x 4 floats).
void ResampleRow(const DWORD* in, UINT width, const AreaTaps& across, float* line, float* out, UINT dstWidth) {
    for (UINT x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c) line[x * 4 + c] = (float)Channel(in[x], c);
    for (UINT x = 0; x < dstWidth; ++x) {
        const Tap& t = across.taps[x];
        float v[4] = {0, 0, 0, 0};
        for (UINT k = 0; k < t.count; ++k) {
            float w = across.weights[t.offset + k];
            const float* p = &line[(t.first + k) * 4];
            for (int c = 0; c < 4; ++c) v[c] += w * p[c];
        }
        for (int c = 0; c < 4; ++c) out[x * 4 + c] = v[c];
    }
}

// Area-weighted resize, one axis at a time in floats, rounding only once at the end. Only the
// source rows one destination row needs are kept, resampled across, in a small ring: large
// temporary blocks cost more than the arithmetic on some heaps.
void ResizeArea(const ConstPixelRect& src, const PixelRect& dst) {
    AreaTaps across(src.width, dst.width), down(src.height, dst.height);
    UINT ring = 1;
    for (const Tap& t : down.taps) ring = std::max(ring, t.count);
    const size_t rowFloats = (size_t)dst.width * 4;
    std::vector<float> line((size_t)src.width * 4), rows(ring * rowFloats), sum(rowFloats);
    std::vector<UINT> held(ring, 0xFFFFFFFF);  // which source row each ring slot holds
    for (UINT y = 0; y < dst.height; ++y) {
        const Tap& t = down.taps[y];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (UINT k = 0; k < t.count; ++k) {
            UINT row = t.first + k, slot = row % ring;
            float* resampled = &rows[slot * rowFloats];
            if (held[slot] != row) {
                ResampleRow(Row(src, row), src.width, across, line.data(), resampled, dst.width);
                held[slot] = row;
            }
            float w = down.weights[t.offset + k];
            for (size_t i = 0; i < rowFloats; ++i) sum[i] += w * resampled[i];
        }
        DWORD* out = Row(dst, y);
        for (UINT x = 0; x < dst.width; ++x) out[x] = Pack(&sum[x * 4]);
    }
}

inline DWORD Average2(DWORD a, DWORD b) {
    DWORD p = 0;
    for (int c = 0; c < 4; ++c) p |= ((Channel(a, c) + Channel(b, c) + 1) >> 1) << (8 * c);
    return p;
}

inline DWORD Average4(DWORD a, DWORD b, DWORD c0, DWORD d) {
    DWORD p = 0;
    for (int c = 0; c < 4; ++c)
        p |= ((Channel(a, c) + Channel(b, c) + Channel(c0, c) + Channel(d, c) + 2) >> 2) << (8 * c);
    return p;
}

// The mip-level case of the area resize (each side halved, or kept at 1), in integers.
void Halve(const ConstPixelRect& src, const PixelRect& dst) {
    bool halveX = src.width > 1, halveY = src.height > 1;
    for (UINT y = 0; y < dst.height; ++y) {
        const DWORD* a = Row(src, halveY ? 2 * y : y);
        const DWORD* b = halveY ? Row(src, 2 * y + 1) : a;
        DWORD* out = Row(dst, y);
        for (UINT x = 0; x < dst.width; ++x) {
            if (halveX && halveY)
                out[x] = Average4(a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]);
            else if (halveX)
                out[x] = Average2(a[2 * x], a[2 * x + 1]);
            else
                out[x] = Average2(a[x], b[x]);
        }
    }
}

bool IsHalving(UINT src, UINT dst) { return src == 2 * dst || (src == 1 && dst == 1); }

void ResizePoint(const ConstPixelRect& src, const PixelRect& dst) {
    for (UINT y = 0; y < dst.height; ++y) {
        const DWORD* in = Row(src, (UINT)(((UINT64)2 * y + 1) * src.height / (2 * (UINT64)dst.height)));
        DWORD* out = Row(dst, y);
        for (UINT x = 0; x < dst.width; ++x) out[x] = in[((UINT64)2 * x + 1) * src.width / (2 * (UINT64)dst.width)];
    }
}

// Where destination pixel d samples along one axis: the two source pixels and the second's share.
void LinearTap(UINT d, UINT src, UINT dst, UINT* s0, UINT* s1, float* f) {
    double at = ((double)d + 0.5) * src / dst - 0.5;
    if (at <= 0.0) at = 0.0;
    UINT i = std::min((UINT)at, src - 1);
    *s0 = i;
    *s1 = std::min(i + 1, src - 1);
    *f = (float)(at - i);
}

void ResizeLinear(const ConstPixelRect& src, const PixelRect& dst) {
    for (UINT y = 0; y < dst.height; ++y) {
        UINT y0, y1;
        float fy;
        LinearTap(y, src.height, dst.height, &y0, &y1, &fy);
        const DWORD *a = Row(src, y0), *b = Row(src, y1);
        DWORD* out = Row(dst, y);
        for (UINT x = 0; x < dst.width; ++x) {
            UINT x0, x1;
            float fx;
            LinearTap(x, src.width, dst.width, &x0, &x1, &fx);
            float v[4];
            for (int c = 0; c < 4; ++c) {
                float top = (1 - fx) * Channel(a[x0], c) + fx * Channel(a[x1], c);
                float bottom = (1 - fx) * Channel(b[x0], c) + fx * Channel(b[x1], c);
                v[c] = (1 - fy) * top + fy * bottom;
            }
            out[x] = Pack(v);
        }
    }
}

void CopyUnscaled(const ConstPixelRect& src, const PixelRect& dst) {
    UINT w = std::min(src.width, dst.width), h = std::min(src.height, dst.height);
    for (UINT y = 0; y < dst.height; ++y) {
        DWORD* out = Row(dst, y);
        UINT copied = y < h ? w : 0;
        if (copied) std::memcpy(out, Row(src, y), copied * sizeof(DWORD));
        std::fill(out + copied, out + dst.width, 0u);
    }
}

}  // namespace

void ResizePixels(const ConstPixelRect& src, const PixelRect& dst, DWORD filter) {
    DWORD kind = filter & 0xFF;
    if (src.width == dst.width && src.height == dst.height && kind != D3DX_FILTER_NONE) kind = D3DX_FILTER_POINT;
    switch (kind) {
    case D3DX_FILTER_NONE:
        CopyUnscaled(src, dst);
        return;
    case D3DX_FILTER_POINT:
        ResizePoint(src, dst);
        return;
    case D3DX_FILTER_LINEAR:
        ResizeLinear(src, dst);
        return;
    default:
        if (IsHalving(src.width, dst.width) && IsHalving(src.height, dst.height))
            Halve(src, dst);
        else
            ResizeArea(src, dst);
    }
}

void ApplyColorKey(const PixelRect& image, D3DCOLOR key) {
    for (UINT y = 0; y < image.height; ++y) {
        DWORD* row = Row(image, y);
        for (UINT x = 0; x < image.width; ++x)
            if (row[x] == key) row[x] = 0;
    }
}

void MakeOpaque(const PixelRect& image) {
    for (UINT y = 0; y < image.height; ++y) {
        DWORD* row = Row(image, y);
        for (UINT x = 0; x < image.width; ++x) row[x] |= 0xFF000000u;
    }
}

}  // namespace d3dx_internal
