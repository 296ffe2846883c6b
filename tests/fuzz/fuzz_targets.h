// The fuzz targets, each a function of one input. fuzz_main.cpp makes each
// one a libFuzzer program; the corpus test runs every stored input through
// its target in the ordinary builds. The targets are the rows of
// tests/fuzz/targets.txt, which the build makes into fuzz_target_rows.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace gav::fuzz {

using Target = void (*)(std::span<const std::uint8_t> input);

#define GAV_FUZZ_TARGET_ROW(name, entry) void entry(std::span<const std::uint8_t> input);
#include "tests/fuzz/fuzz_target_rows.h"
#undef GAV_FUZZ_TARGET_ROW

struct NamedTarget {
  std::string_view name;  // also the folder of its corpus, tests/fuzz/corpus/NAME
  Target run;
};

inline constexpr NamedTarget kTargets[] = {
#define GAV_FUZZ_TARGET_ROW(name, entry) {#name, entry},
#include "tests/fuzz/fuzz_target_rows.h"
#undef GAV_FUZZ_TARGET_ROW
};

}  // namespace gav::fuzz
