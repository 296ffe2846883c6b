// gavtool: the companion command-line tool of gav.
//
//   gavtool import  [options] IMAGE OUT.PIC
//   gavtool export  [options] IN.PIC OUT.png
//   gavtool print   --mode 1|2|3 [-o STREAM] IN.PIC
//   gavtool preview [--dpi N] [--quiet] STREAM OUT.png
//   gavtool keys    [--window]
//
// "-" is standard input or output. Errors go to standard error as one line,
// "gavtool: COMMAND: FILE: problem". Exit status: 0 success, 1 a file could
// not be read, decoded or written, 2 a wrong command line.
#pragma once

namespace gav::tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

int RunGavtool(int argc, char** argv);

// keys: prints the key bytes gav would read until Ctrl-C.
int ShowKeys(bool window);

}  // namespace gav::tool
