// The default settings file laid beside the executable: a windowed 1280 × 800 run with the debug
// overlay and the start-up log on. Used by main.cpp. The caption's version is the project's
// (KESTRANE_VERSION, from CMakeLists.txt).
//
// CRLF line ends because the file is read on Windows and edited there with Notepad.
#include "tools/assetgen/assetgen.h"

void GenerateSettings(const std::string& root) {
  const char* const lines[] = {
      "[settings]",
      "resolution_detect=0",
      "resolution_width=1280",
      "resolution_height=800",
      "fullscreen=0",
      "debug=1",
      "log=1",
      "",
      "[global]",
      "version=Kestrane " KESTRANE_VERSION,
  };
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  WriteOutputFile(root, "settings.ini", text);
}
