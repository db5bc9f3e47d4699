// Writes the icon's PNG, SVG and ICO into the resources folder given, after
// a change of resources/cubic_icon.h:
//   build/default/tests/icon/write-icon-files resources
#include <fstream>
#include <iostream>
#include <string>

#include "icon_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write-icon-files RESOURCES_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const std::pair<std::string, std::string> files[] = {
      {"/icons/hicolor/32x32/apps/cubic.png", cubic::icon::Png()},
      {"/icons/hicolor/scalable/apps/cubic.svg", cubic::icon::Svg()},
      {"/cubic.ico", cubic::icon::Ico()},
  };
  for (const auto& [path, bytes] : files) {
    std::ofstream out(folder + path, std::ios::binary);
    if (!(out << bytes)) {
      std::cerr << "write-icon-files: cannot write " << folder << path << '\n';
      return 1;
    }
  }
  return 0;
}
