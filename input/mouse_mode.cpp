// Forwards mouse-mode switches from logic code to the input device layer.
#include "input/mouse_mode.h"

static MouseModeHandler s_handler = nullptr;

void SetMouseFree(bool free) {
    if (s_handler) s_handler(free);
}

void SetMouseModeHandler(MouseModeHandler handler) {
    s_handler = handler;
}
