// Giving back a COM reference that may not be held: the one helper for every pointer to a
// reference-counted object (Direct3D, D3DX, XAudio2, DirectInput) that starts null and may stay
// null when its creation failed.
#pragma once

// Releases the reference p holds, if any, and leaves p null, so that a second call does nothing.
template <class T>
void ReleaseAndClear(T*& p) {
    if (p) p->Release();
    p = nullptr;
}
