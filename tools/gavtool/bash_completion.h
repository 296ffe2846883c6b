// The bash completion scripts of gavtool and gav, written from the tables
// the programs read their command lines through.
//
// gavtool's script completes the command in the first word, each command's
// options from its rows (option_rows.h) and, after an option, the words of
// its row: a file name, the CUPS queues as cups:QUEUE, or the row's words;
// anything else is a file name. gav's completes its one argument: --help,
// --version, or a folder or a .PIC picture in any letter case.
//
// The scripts stand alone: they need only bash, not the bash-completion
// package's helpers. bash splits cups:QUEUE at the colon and --option=value
// at the equals sign (COMP_WORDBREAKS); the scripts join the pieces again.
// The scripts hold the words as they are: the words are plain letters,
// digits and - , : which need no quoting.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tools/gavtool/option_rows.h"

namespace gav::tool {

struct CompletedCommand {
  std::string_view name;
  std::span<const OptionRow> options;
};

// `main_options` are what the first word may be besides a command (--help).
std::string GavtoolCompletionScript(std::span<const CompletedCommand> commands,
                                    std::span<const std::string_view> main_options);

// `options` are gav's own (--help, --version).
std::string GavCompletionScript(std::span<const std::string_view> options);

}  // namespace gav::tool
