// A JPEG file written by libjpeg-turbo for a benchmark to decode.
#pragma once

#include <turbojpeg.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace gav::bench {

// Writes `pixels` (rows of `width` pixels in `format`) as a quality-90 JPEG
// with `subsampling`; the file is missing when the encoder refuses.
inline void WriteJpeg(const std::filesystem::path& file, std::vector<unsigned char>& pixels,
                      int width, int height, TJPF format, TJSAMP subsampling) {
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle, pixels.data(), width, 0, height, format, &jpeg, &size, subsampling, 90,
                  0) == 0) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
  }
  tjFree(jpeg);
  tjDestroy(handle);
}

}  // namespace gav::bench
