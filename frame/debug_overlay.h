// What the play frame draws in the bottom-right corner before the world: the version caption in
// every play frame, and the statistics panel while g_debugMode is set (frame bar with its marks,
// frame-rate figures, CPU graph, bar and figure). Windows only.
#pragma once

void DrawVersionCaption();
void DrawDebugOverlay();
