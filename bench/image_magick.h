// Where a benchmark finds ImageMagick's convert: by its real path, so that a
// wrapper named convert earlier on the PATH (a shell script, a ccache-like
// shim, a different version) is never what gavtool is measured against. It
// does not run convert or check its version.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

namespace gav::bench {

// Debian's imagemagick installs /usr/bin/convert as an alternatives link to
// convert-im6.q16; the link is followed so the program run is the real one.
inline constexpr std::array<const char*, 2> kConvertPaths = {"/usr/bin/convert",
                                                             "/usr/bin/convert-im6.q16"};

// The resolved path of ImageMagick's convert, or empty when it is not
// installed (the caller then skips its comparison); looked up once a run.
inline const std::string& ImageMagickConvert() {
  static const std::string found = [] {
    for (const char* path : kConvertPaths) {
      std::error_code error;
      const std::filesystem::path real = std::filesystem::canonical(path, error);
      if (!error && std::filesystem::is_regular_file(real, error)) return real.string();
    }
    return std::string();
  }();
  return found;
}

}  // namespace gav::bench
