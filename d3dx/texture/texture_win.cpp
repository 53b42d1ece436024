// D3DXCreateTextureFromFileA / ExA on Windows (see texture.h): the platform's imaging component
// decodes the file, the pixel work of image.cpp fills the texture levels while they are locked.
//
// Decoding needs COM on the calling thread. The game initialises it (multithreaded) before it
// loads anything; a caller that did not still gets its texture, because each load initialises
// COM for itself when it has to and undoes exactly what it did.
//
// The imaging factory is made once and kept for the life of the process: making one costs about
// as much as decoding a small image, and the game loads dozens of them at start-up. Imaging
// objects are free-threaded, so one factory serves every thread; the module that implements it
// is pinned, so that a COM shutdown between two loads cannot unload it under the kept pointer.
#include "d3dx/texture/texture.h"

#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "d3dx/texture/image.h"

using namespace d3dx_internal;

namespace {

// Why the last texture load failed; the game loads on one thread, so one buffer serves.
char s_lastTextureError[200];

// Records the reason and hands the result on.
HRESULT Refuse(HRESULT hr, const char* why) {
    std::snprintf(s_lastTextureError, sizeof s_lastTextureError, "%s (error 0x%08lX)", why,
                  static_cast<unsigned long>(hr));
    return hr;
}

// The decoder's refusals in words a modder can act on.
HRESULT RefuseDecode(HRESULT hr) {
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND))
        return Refuse(hr, "no such file");
    if (hr == WINCODEC_ERR_COMPONENTNOTFOUND) return Refuse(hr, "not an image format the decoder knows");
    if (hr == D3DXERR_INVALIDDATA) return Refuse(hr, "the image is 0 pixels wide or high");
    return Refuse(hr, "the image decoder refused the file");
}

// Releases the interface it holds when it goes out of scope.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (m_p) m_p->Release();
    }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    T** out() { return &m_p; }

private:
    T* m_p = nullptr;
};

// COM for the length of one load. S_FALSE (already initialised the same way) must be balanced
// as well as S_OK; RPC_E_CHANGED_MODE (the thread is single-threaded) means COM is usable as it
// is and must not be uninitialised.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    bool usable() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_hr;
};

std::mutex s_factoryLock;
IWICImagingFactory* s_factory = nullptr;  // one reference, never released

// The kept factory, made on first use (COM must be usable on the calling thread then).
HRESULT ImagingFactory(IWICImagingFactory** factory) {
    std::lock_guard<std::mutex> hold(s_factoryLock);
    if (!s_factory) {
        IWICImagingFactory* made = nullptr;
        HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&made));
        if (FAILED(hr)) return hr;
        HMODULE module;
        // The object's first word points into its module's code (its function table).
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                *reinterpret_cast<LPCSTR*>(made), &module)) {
            made->Release();
            return E_FAIL;
        }
        s_factory = made;
    }
    *factory = s_factory;
    return S_OK;
}

// The first frame of an image file, readable as 32-bit BGRA (= D3DFMT_A8R8G8B8 in memory).
struct DecodedImage {
    IWICImagingFactory* factory = nullptr;  // the kept one, not counted here
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;  // unused when the frame is BGRA already
    IWICBitmapSource* bgra = nullptr;
    UINT width = 0, height = 0;
    D3DXIMAGE_INFO info = {};
};

struct FileFormatName {
    const GUID* container;
    D3DXIMAGE_FILEFORMAT format;
};

const FileFormatName kFileFormats[] = {
    {&GUID_ContainerFormatPng, D3DXIFF_PNG},
    {&GUID_ContainerFormatJpeg, D3DXIFF_JPG},
    {&GUID_ContainerFormatBmp, D3DXIFF_BMP},
    {&GUID_ContainerFormatDds, D3DXIFF_DDS},
};

// Decoded pixel formats that carry alpha (the common ones; others report X8R8G8B8).
const GUID* const kAlphaFormats[] = {
    &GUID_WICPixelFormat32bppBGRA,  &GUID_WICPixelFormat32bppRGBA,  &GUID_WICPixelFormat32bppPBGRA,
    &GUID_WICPixelFormat32bppPRGBA, &GUID_WICPixelFormat64bppRGBA,  &GUID_WICPixelFormat64bppBGRA,
    &GUID_WICPixelFormat64bppPRGBA, &GUID_WICPixelFormat128bppRGBAFloat,
};

D3DXIMAGE_FILEFORMAT FileFormatOf(IWICBitmapDecoder* decoder) {
    GUID container;
    if (SUCCEEDED(decoder->GetContainerFormat(&container)))
        for (const FileFormatName& f : kFileFormats)
            if (IsEqualGUID(container, *f.container)) return f.format;
    return D3DXIFF_BMP;
}

bool HasAlpha(const WICPixelFormatGUID& format) {
    for (const GUID* f : kAlphaFormats)
        if (IsEqualGUID(format, *f)) return true;
    return false;
}

HRESULT Decode(LPCSTR path, DecodedImage* image) {
    wchar_t widePath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH)) return D3DERR_INVALIDCALL;
    HRESULT hr = ImagingFactory(&image->factory);
    if (FAILED(hr)) return hr;
    hr = image->factory->CreateDecoderFromFilename(widePath, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                   image->decoder.out());
    if (SUCCEEDED(hr)) hr = image->decoder->GetFrame(0, image->frame.out());
    if (SUCCEEDED(hr)) hr = image->frame->GetSize(&image->width, &image->height);
    if (FAILED(hr)) return hr;
    if (image->width == 0 || image->height == 0) return D3DXERR_INVALIDDATA;

    WICPixelFormatGUID format;
    hr = image->frame->GetPixelFormat(&format);
    if (FAILED(hr)) return hr;
    if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        image->bgra = image->frame.get();
    } else {
        hr = image->factory->CreateFormatConverter(image->converter.out());
        if (SUCCEEDED(hr))
            hr = image->converter->Initialize(image->frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                              nullptr, 0.0, WICBitmapPaletteTypeCustom);
        if (FAILED(hr)) return hr;
        image->bgra = image->converter.get();
    }

    D3DXIMAGE_INFO& info = image->info;
    info.Width = image->width;
    info.Height = image->height;
    info.Depth = 1;
    info.MipLevels = 1;
    info.Format = HasAlpha(format) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info.ResourceType = D3DRTYPE_TEXTURE;
    info.ImageFileFormat = FileFormatOf(image->decoder.get());
    return S_OK;
}

HRESULT CopyPixels(const DecodedImage& image, const PixelRect& to) {
    return image.bgra->CopyPixels(nullptr, to.pitch, to.pitch * to.height, to.bits);
}

// One side of the texture, as the Width and Height parameters document it.
UINT PickSide(UINT asked, UINT fromFile, bool anySizeAllowed) {
    if (asked == D3DX_FROM_FILE || (asked == D3DX_DEFAULT_NONPOW2 && anySizeAllowed)) return fromFile;
    if (asked == 0 || asked == D3DX_DEFAULT || asked == D3DX_DEFAULT_NONPOW2) return RoundUpToPowerOfTwo(fromFile);
    return asked;
}

UINT PickLevels(UINT asked, UINT width, UINT height) {
    UINT full = FullMipCount(width, height);
    if (asked == 0 || asked == D3DX_DEFAULT) return full;
    if (asked == D3DX_FROM_FILE) return 1;
    return asked < full ? asked : full;
}

bool DeviceTakesAnySize(LPDIRECT3DDEVICE9 device) {
    D3DCAPS9 caps;
    return SUCCEEDED(device->GetDeviceCaps(&caps)) && !(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
}

struct Filters {
    DWORD image, mip;
    D3DCOLOR colorKey;
    bool opaque;  // X8R8G8B8: the unused byte is written as 0xFF
};

// Level 0 from the image (straight into the locked level when no resizing is needed), then each
// level from the one above it, both locked at once.
HRESULT FillLevels(IDirect3DTexture9* texture, const DecodedImage& image, const Filters& filters) {
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->GetLevelDesc(0, &desc);
    if (SUCCEEDED(hr)) hr = texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    PixelRect level = {(BYTE*)locked.pBits, (UINT)locked.Pitch, desc.Width, desc.Height};
    if (desc.Width == image.width && desc.Height == image.height && (filters.image & 0xFF) != D3DX_FILTER_NONE) {
        hr = CopyPixels(image, level);
        if (SUCCEEDED(hr) && filters.colorKey) ApplyColorKey(level, filters.colorKey);
    } else {
        // Kept between loads: a fresh large block per image costs more than resizing it on some
        // heaps (Wine's among them).
        static thread_local std::vector<BYTE> pixels;
        size_t bytes = (size_t)image.width * image.height * 4;
        try {
            if (pixels.size() < bytes) pixels.resize(bytes);
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        PixelRect decoded = {pixels.data(), image.width * 4, image.width, image.height};
        if (SUCCEEDED(hr)) hr = CopyPixels(image, decoded);
        if (SUCCEEDED(hr)) {
            if (filters.colorKey) ApplyColorKey(decoded, filters.colorKey);
            ConstPixelRect from = {decoded.bits, decoded.pitch, decoded.width, decoded.height};
            ResizePixels(from, level, filters.image);
        }
    }
    if (SUCCEEDED(hr) && filters.opaque) MakeOpaque(level);

    DWORD levels = texture->GetLevelCount(), lockedLevel = 0;
    for (DWORD i = 1; i < levels && SUCCEEDED(hr); ++i) {
        D3DLOCKED_RECT next;
        hr = texture->GetLevelDesc(i, &desc);
        if (SUCCEEDED(hr)) hr = texture->LockRect(i, &next, nullptr, 0);
        if (FAILED(hr)) break;
        PixelRect smaller = {(BYTE*)next.pBits, (UINT)next.Pitch, desc.Width, desc.Height};
        ResizePixels(ConstPixelRect{level.bits, level.pitch, level.width, level.height}, smaller, filters.mip);
        texture->UnlockRect(lockedLevel);
        lockedLevel = i;
        level = smaller;
    }
    texture->UnlockRect(lockedLevel);
    return hr;
}

}  // namespace

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                            UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            LPDIRECT3DTEXTURE9* ppTexture) {
    s_lastTextureError[0] = '\0';
    if (!ppTexture) return Refuse(D3DERR_INVALIDCALL, "no texture out pointer");
    *ppTexture = nullptr;
    if (!pDevice || !pSrcFile) return Refuse(D3DERR_INVALIDCALL, "no device or no file name");
    if (strnlen(pSrcFile, MAX_PATH) >= MAX_PATH) return Refuse(D3DERR_INVALIDCALL, "the path is too long");

    ComScope com;
    if (!com.usable()) return Refuse(E_FAIL, "COM could not be initialised");
    DecodedImage image;
    HRESULT hr = Decode(pSrcFile, &image);
    if (hr == D3DERR_INVALIDCALL) return Refuse(hr, "the path is not valid text");
    if (hr == E_OUTOFMEMORY) return Refuse(hr, "out of memory");
    if (FAILED(hr)) {
        RefuseDecode(hr);
        return D3DXERR_INVALIDDATA;
    }
    if (pSrcInfo) *pSrcInfo = image.info;

    bool anySize = (Width == D3DX_DEFAULT_NONPOW2 || Height == D3DX_DEFAULT_NONPOW2) && DeviceTakesAnySize(pDevice);
    UINT width = PickSide(Width, image.width, anySize), height = PickSide(Height, image.height, anySize);
    if (width == 0 || height == 0) return Refuse(D3DERR_INVALIDCALL, "a texture size of 0 was asked for");
    UINT levels = PickLevels(MipLevels, width, height);
    D3DFORMAT format = Format == D3DFMT_X8R8G8B8 ? D3DFMT_X8R8G8B8 : D3DFMT_A8R8G8B8;
    Filters filters = {Filter == D3DX_DEFAULT ? (DWORD)(D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER) : Filter,
                       MipFilter == D3DX_DEFAULT ? (DWORD)D3DX_FILTER_BOX : MipFilter, ColorKey,
                       format == D3DFMT_X8R8G8B8};

    IDirect3DTexture9* texture = nullptr;
    hr = pDevice->CreateTexture(width, height, levels, Usage, format, Pool, &texture, nullptr);
    if (FAILED(hr)) return Refuse(hr, "the device could not create the texture");
    // Default-pool textures cannot be locked unless dynamic: fill a system-memory twin and copy.
    IDirect3DTexture9* staging = nullptr;
    if (Pool == D3DPOOL_DEFAULT && !(Usage & D3DUSAGE_DYNAMIC)) {
        hr = pDevice->CreateTexture(width, height, texture->GetLevelCount(), 0, format, D3DPOOL_SYSTEMMEM, &staging,
                                    nullptr);
    }
    if (SUCCEEDED(hr)) hr = FillLevels(staging ? staging : texture, image, filters);
    if (SUCCEEDED(hr) && staging) hr = pDevice->UpdateTexture(staging, texture);
    if (staging) staging->Release();
    if (FAILED(hr)) {
        texture->Release();
        // The decoder reads the pixels only now, so a file cut short or damaged past its header
        // fails here.
        return Refuse(hr, "the image's pixels could not be read");
    }
    *ppTexture = texture;
    return S_OK;
}

const char* D3DXGetLastTextureError() { return s_lastTextureError; }

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile,
                                          LPDIRECT3DTEXTURE9* ppTexture) {
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}
