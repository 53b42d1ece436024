// The message loop: a frame whenever the queue is empty, a short sleep while the device is lost,
// and between two frames the switch between full screen and a window that Alt+Enter asked for.
#include "shell/message_loop.h"

#include <windows.h>

#include "frame/device_recovery.h"
#include "frame/render_frame.h"
#include "input/direct_input.h"
#include "shell/display_switch.h"

// While the device is lost nothing can be drawn: rather than spin, the loop sleeps until a
// message comes or a short while has passed, then asks the device again.
static void WaitForDevice() {
    const DWORD kRetryMs = 100;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kRetryMs, QS_ALLINPUT);
}

// While the device can draw it never sleeps and never waits for messages: the frame rate is
// bounded only by presentation.
int RunMessageLoop(FrameHook beforeFrame, FrameHook afterFrame) {
    MSG last = {};   // the last message taken; a failed peek leaves it alone
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            last = message;
            TranslateMessage(&message);   // key-downs produce the WM_CHAR the console reads
            DispatchMessageA(&message);
        }
        if (last.message == WM_QUIT) break;
        if (TakeDisplaySwitchRequest()) SwitchDisplayMode();
        if (!ReadyToDraw()) {
            WaitForDevice();
            continue;
        }
        if (beforeFrame) beforeFrame();
        PollInput();
        RenderFrame();
        if (afterFrame) afterFrame();
    }
    return static_cast<int>(last.wParam);
}
