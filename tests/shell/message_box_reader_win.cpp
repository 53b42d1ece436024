// Finds a message box by its title, prints its text and presses its OK button, as a player would
// read and close it. For scripts that start the game where nobody sits at the screen; it runs in
// the game's own Wine prefix, so it sees the game's windows.
// Usage: message_box_reader.exe TITLE [SECONDS]   (default 60 s)
// Exit code 0 when a box was read and closed, 1 when none came within the time.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

static const char kDialogClass[] = "#32770";
// The message box's text is the static control with this id.
static const int kMessageTextId = 0xFFFF;

static HWND WaitForBox(const char* title, int seconds) {
    for (int waited = 0; waited <= seconds * 10; ++waited) {
        HWND box = FindWindowA(kDialogClass, title);
        if (box) return box;
        Sleep(100);
    }
    return nullptr;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: message_box_reader.exe TITLE [SECONDS]\n", stderr);
        return 2;
    }
    HWND box = WaitForBox(argv[1], argc > 2 ? atoi(argv[2]) : 60);
    if (!box) {
        fprintf(stderr, "no message box titled \"%s\"\n", argv[1]);
        return 1;
    }
    char text[2048] = "";
    GetDlgItemTextA(box, kMessageTextId, text, sizeof text);
    puts(text);
    fflush(stdout);
    // As a click on OK: the box ends its own loop with IDOK.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}
