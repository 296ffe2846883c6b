// gavtool preview's reading side: the stream is read once, from a file or
// standard input, as the printer takes it, and each page it prints is
// encoded as soon as it is drawn, so memory holds one or two drawn sheets
// and the encoded pages however long the stream. Writing the pages out is
// the caller's: their names depend on how many there are, known at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paper/escp_preview.h"
#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {

struct PreviewedPages {
  paper::PrintedStream printed;
  // Page by page from 1, or the one page chosen.
  std::vector<std::vector<std::uint8_t>> encoded;
};

// A page that could not be encoded; the message names no file.
class EncodingError : public ToolError {
 public:
  using ToolError::ToolError;
};

// only_page 0 for every page. Throws ToolError naming the input when it
// cannot be read, EncodingError when a page cannot be encoded.
PreviewedPages PreviewFile(const std::string& path, int dpi, int only_page, ImageFormat format);

}  // namespace gav::tool
