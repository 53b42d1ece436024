// FindDefaultAudioOutput (see audio_engine.h): the system's audio endpoints through the
// platform's MMDevice API, in a file of its own since its header brings the endpoint interfaces.
#include "audio/audio_engine.h"

#include <mmdeviceapi.h>   // IMMDeviceEnumerator, the platform's own declaration
#include <objbase.h>

HRESULT FindDefaultAudioOutput() {
    IMMDeviceEnumerator* enumerator = nullptr;
    HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                                      __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator));
    if (FAILED(result)) return result;
    IMMDevice* device = nullptr;
    result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    if (SUCCEEDED(result) && !device) result = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    if (device) device->Release();
    enumerator->Release();
    return result;
}
