// The shipped settings.ini read by the game's own LoadSettings (the platform's private-profile
// reads): a windowed 1280 × 800 run with the debug overlay and the log on, captioned with the
// project's version. Windows build, Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "common/settings.h"
#include "shell/settings_load.h"

namespace {

TEST(ShippedSettings, WindowedAt1280By800WithOverlayAndLog) {
  const char* const folder = "shipped_settings";
  CreateDirectoryA(folder, nullptr);
  {
    std::ifstream in(std::string(KESTRANE_SOURCE_DIR) + "/assets/settings.ini", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ofstream out(std::string(folder) + "\\settings.ini", std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  // Values the file must override: the opposite of what it asks for.
  g_screenWidth = 1;
  g_screenHeight = 1;
  g_fullscreen = true;
  g_debugMode = false;
  g_logEnabled = false;
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder));
  LoadSettings();
  SetCurrentDirectoryA(previous);

  EXPECT_EQ(1280, g_screenWidth);
  EXPECT_EQ(800, g_screenHeight);
  EXPECT_FALSE(g_fullscreen);
  EXPECT_TRUE(g_debugMode);
  EXPECT_TRUE(g_logEnabled);
  // The caption names the project's version, the one the release zips are named after.
  EXPECT_STREQ("Kestrane " KESTRANE_VERSION, g_versionText);
}

}  // namespace
