// The one seam through which logic code switches the mouse between captured (exclusive, cursor
// hidden) and free (system cursor). The DirectInput side installs its handler at start-up; until
// then, and in native unit tests that install a recorder, calls go to whatever is installed.
#pragma once

typedef void (*MouseModeHandler)(bool free);

// true: free mouse with the system cursor; false: captured mouse for looking around.
void SetMouseFree(bool free);

// Installs the function that does the switch; null removes it (calls then do nothing).
void SetMouseModeHandler(MouseModeHandler handler);
