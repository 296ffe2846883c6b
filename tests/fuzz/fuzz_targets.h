// The fuzz targets, each a function of one input. fuzz_main.cpp makes each
// one a libFuzzer program; the corpus test runs every stored input through
// its target in the ordinary builds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace gav::fuzz {

using Target = void (*)(std::span<const std::uint8_t> input);

void FuzzKeyDecoder(std::span<const std::uint8_t> input);
void FuzzLineInput(std::span<const std::uint8_t> input);
void FuzzShell(std::span<const std::uint8_t> input);
void FuzzPreview(std::span<const std::uint8_t> input);
void FuzzImport(std::span<const std::uint8_t> input);
void FuzzQueueStatus(std::span<const std::uint8_t> input);
void FuzzVisibleText(std::span<const std::uint8_t> input);

struct NamedTarget {
  std::string_view name;  // also the folder of its corpus, tests/fuzz/corpus/NAME
  Target run;
};

inline constexpr std::array<NamedTarget, 7> kTargets = {{
    {"key_decoder", FuzzKeyDecoder},
    {"line_input", FuzzLineInput},
    {"shell", FuzzShell},
    {"preview", FuzzPreview},
    {"import", FuzzImport},
    {"queue_status", FuzzQueueStatus},
    {"visible_text", FuzzVisibleText},
}};

}  // namespace gav::fuzz
