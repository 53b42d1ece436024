// The numbers of Kestrane.exe's resources, shared by the resource script (kestrane.rc.in) and the
// code that loads them. Plain #defines only, as a resource compiler reads this file too.
#pragma once

// The game's icon: the first icon group, so the one Explorer shows for the exe; the window class
// takes its large and small images from it.
#define KESTRANE_ICON 1
