// The sampler state that depends on the game's phase: the title's pictures are drawn without mip
// maps, the play view with the anisotropic ones start-up sets. Each phase's first frame applies
// it, and so does a reset, which takes every state back to the device's defaults. Windows only.
#pragma once

// Sets sampler 0's mip filter for g_gamePhase; a phase that draws no world keeps what it has.
void ApplyPhaseSamplerState();
