// make_completion: writes the bash completion script of gavtool or of gav,
// made from the tables the programs read their command lines through, so
// the installed completion offers what the programs take.
//
//   make_completion gavtool|gav OUT
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "tools/gavtool/bash_completion.h"
#include "tools/gavtool/gavtool.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_completion gavtool|gav OUT\n", stderr);
    return 2;
  }
  const std::string_view program = argv[1];
  constexpr std::array kGavOptions{gav::kHelpOption, gav::kVersionOption};
  std::string script;
  if (program == "gavtool") {
    script = gav::tool::GavtoolCompletion();
  } else if (program == "gav") {
    script = gav::tool::GavCompletionScript(kGavOptions);
  } else {
    std::fprintf(stderr, "make_completion: no completion for %s\n", argv[1]);
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << script;
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_completion: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
