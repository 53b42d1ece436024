// A check of shutdown, made in builds with assertions (without NDEBUG; the release build does
// nothing here). Before the release the audit takes references of its own to the device, the
// Direct3D object, the audio engine and DirectInput; after the release it gives them back, and
// the counts those calls return are the references something else still holds. It reports them,
// with the D3DX objects still alive, as one line on stderr and the debugger's output:
//   Kestrane: left after shutdown: device 0, Direct3D 0, XAudio2 0, DirectInput 0, D3DX objects 0
// All zero when every object the game made has been given back.
#pragma once

void BeginReleaseAudit();   // just before ReleaseGraphics
void EndReleaseAudit();     // after ReleaseInput
