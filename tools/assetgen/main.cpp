// assetgen: writes the game's whole asset tree (models, textures, font, shaders, sounds, settings)
// into a folder, the same bytes on every run. The repository keeps its output in assets/; the
// test command regenerates into a scratch folder and compares.
//
// Usage: assetgen <asset-folder> [<preview-folder> [<icon-file>]]
//   The preview folder, when given, receives contact_sheet.png, which the game does not ship.
//   The icon file (shell/Kestrane.ico in the repository) is the exe's icon, which the resource
//   compiler builds into Kestrane.exe: a build input, not a file beside the game.
#include "tools/assetgen/assetgen.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: assetgen <asset-folder> [<preview-folder> [<icon-file>]]\n");
    return 2;
  }
  std::string root = argv[1];
  std::vector<SheetEntry> sheet;
  GenerateSettings(root);
  GenerateShaders(root);
  GenerateSounds(root);
  GenerateModels(root);
  GenerateTextures(root, sheet);
  GenerateFont(root, sheet);
  if (argc >= 3) WriteContactSheet(std::string(argv[2]) + "/contact_sheet.png", sheet);
  if (argc == 4) GenerateIcon(argv[3]);
  return 0;
}
