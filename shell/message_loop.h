// The game's message loop: every waiting window message is dispatched, then one frame is drawn,
// for as long as no WM_QUIT has been taken. Windows only.
#pragma once

// Called after every frame the loop draws, with nothing changed in between: a benchmark's
// stopwatch. The game itself passes none.
typedef void (*AfterFrameHook)();

// Drains the queue, then runs one idle turn (input, then RenderFrame), until WM_QUIT; while the
// device is lost the turn only waits for it. Returns WM_QUIT's parameter, the exit code.
int RunMessageLoop(AfterFrameHook afterFrame = nullptr);
