// make_driver FILE: writes the HERC.BGI driver file that gav's graphics
// library reads at every start of graphics mode.
#include <cstdio>
#include <fstream>
#include <vector>

#include "screen/driver_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_driver FILE\n");
    return 64;
  }
  const std::vector<std::uint8_t> bytes = gav::HercDriverFile();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_driver: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
