// gavtool: the companion command-line tool of gav.
//
//   gavtool import  [options] IMAGE OUT.PIC
//   gavtool export  [options] IN.PIC OUT.png
//   gavtool print   --mode 1|2|3 [-o STREAM] IN.PIC
//   gavtool preview [--dpi N] [--page N] [--quiet] STREAM OUT.png
//   gavtool thumbnail [-s SIZE] IN.PIC OUT.png
//   gavtool keys    [--window]
//
// "-" is standard input or output. Errors go to standard error as one line,
// "gavtool: COMMAND: FILE: problem". Exit status: 0 success, 1 a file could
// not be read, decoded or written, 2 a wrong command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gav::tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int RunGavtool(int argc, char** argv);

// gavtool's bash completion script, made from its table of commands.
std::string GavtoolCompletion();

// Where keys reads the keys: the terminal, or a window of its own.
enum class KeySourceKind { kTerminal, kWindow };

// keys: prints the key bytes gav would read until Ctrl-C.
int ShowKeys(KeySourceKind source);

// The line keys prints for one key: "41h       'A'" or "00h 48h   Up".
std::string KeyLine(const std::vector<std::uint8_t>& code);

inline constexpr const char* kKeysIntro = "Press keys to see the codes gav reads; Ctrl-C ends.\n";
inline constexpr const char* kWindowKeysProgram = "gavtool-window-keys";

}  // namespace gav::tool
