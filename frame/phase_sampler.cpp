// ApplyPhaseSamplerState (see phase_sampler.h) and its table.
#include "frame/phase_sampler.h"

#include "graphics/device.h"
#include "modes/modes.h"

// Maps a game phase to sampler 0's mip filter through a table scanned on each call, so another
// phase needs only another row.
struct PhaseMipFilter {
    int phase;
    D3DTEXTUREFILTERTYPE mipFilter;
};

static const PhaseMipFilter kPhaseMipFilters[] = {
    {kTitlePhase, D3DTEXF_NONE},
    {kPlayPhase, D3DTEXF_ANISOTROPIC},
};

void ApplyPhaseSamplerState() {
    // A phase without a row, such as 2, makes no device call; a matching row needs g_device to
    // exist already.
    for (const PhaseMipFilter& entry : kPhaseMipFilters)
        if (entry.phase == g_gamePhase) g_device->SetSamplerState(0, D3DSAMP_MIPFILTER, entry.mipFilter);
}
