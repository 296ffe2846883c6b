// Graphics mode and the video memory it shows.
//
// The page is the 32768-byte Hercules page: four interleaved banks of 8192
// bytes, 90 bytes a scan line, bit 7 the leftmost dot, a set bit a lit dot.
// The renderers write the page; a display only shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gav {

inline constexpr std::size_t kPageBytes = 32768;
using VideoPage = std::array<std::uint8_t, kPageBytes>;

class Display {
 public:
  virtual ~Display() = default;
  // Enters graphics mode: the screen shows the page from here on.
  virtual void Open() = 0;
  // Shows the page as it is now; called each time a key is awaited in graphics mode.
  virtual void Present(const VideoPage& page) = 0;
  // Leaves graphics mode.
  virtual void Close() = 0;
  // The name of the picture being shown, for a window title.
  virtual void SetTitle(std::string_view picture_name) = 0;
};

}  // namespace gav
