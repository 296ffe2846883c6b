// The program-wide variables. main owns the one Globals and passes it down.
// Members the viewer's rules name keep those names (FileName, Pic, KeyCount,
// DitherSeed ...); the rest (graph, line_input, page) are snake_case.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "picture/picture.h"
#include "platform/directory.h"
#include "platform/pc/page.h"
#include "screen/graph.h"

namespace gav {

// The console's line input buffer: the last line read, kept across prompts;
// room for 126 characters of UTF-8 and the CR (shell/line_input.h).
struct LineInputBuffer {
  std::array<std::uint8_t, 512> bytes{};
  std::size_t length = 0;  // 0 before the first line of the run
};

struct Globals {
  std::string FileName;
  std::string PathPrefix;
  std::unique_ptr<Picture> Pic;
  std::int16_t KeyCount = 0;
  std::uint8_t Key = 0;
  bool HintOff = false;
  SearchRecord SearchEntry;
  std::uint8_t PrinterErrorBit = 0;
  std::uint32_t DitherSeed = 0;
  std::int16_t GraphDriver = 0;
  std::int16_t GraphMode = 0;
  GraphState graph;
  LineInputBuffer line_input;
  HerculesPage page{};  // video memory at B000h
};

}  // namespace gav
