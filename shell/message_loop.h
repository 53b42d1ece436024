// The game's message loop: every waiting window message is dispatched, then one frame is drawn,
// for as long as no WM_QUIT has been taken. Windows only.
#pragma once

// A benchmark's stopwatch, read with nothing changed in between: before a turn's input is polled
// (the queue just drained) and after its frame. The game itself passes none.
typedef void (*FrameHook)();

// Drains the queue, makes the switch between full screen and a window when Alt+Enter asked for it,
// then runs one idle turn (input, then RenderFrame), until WM_QUIT; while the device is lost the
// turn only waits for it. Returns WM_QUIT's parameter, the exit code.
int RunMessageLoop(FrameHook beforeFrame = nullptr, FrameHook afterFrame = nullptr);
