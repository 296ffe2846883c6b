/*
 * Builds two bash scripts as text, each from a fixed head and tail with lines generated from the
 * option tables between them. The heads stop inside an open if, so the generated lines must come
 * next and supply its body. For gavtool, the generated cases set the shell variables takes,
 * choices and options, and the tail turns them into replies. The pieces share those names and must
 * change together.
 */
#include "tools/gavtool/bash_completion.h"

#include <string>

namespace gav::tool {
namespace {

std::string Joined(std::span<const std::string_view> words) {
  std::string joined;
  for (const std::string_view word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

// What the script does after the option: the case's assignments.
std::string ValueCase(const OptionRow& row) {
  switch (row.takes) {
    case OptionTakes::kFileName:
      return "takes=files";
    case OptionTakes::kPrinterName:
      return "takes=printers";
    // Options that take nothing are skipped by GavtoolCompletionScript before this call, so its
    // arms reach here only for kWord.
    case OptionTakes::kWord:
    case OptionTakes::kNothing:
      break;
  }
  return "takes=words choices=\"" + Joined(row.words) + "\"";
}

// Each name brings its own trailing space, so --help can follow directly; a command without rows
// still offers --help.
std::string OptionWords(std::span<const OptionRow> options) {
  std::string words;
  for (const OptionRow& row : options) {
    words += row.name;
    words += ' ';
    if (!row.short_name.empty()) {
      words += row.short_name;
      words += ' ';
    }
  }
  return words + "--help";
}

// With the words gavtool, CMD, --opt, cups, : and Of, at starts at 5 and the loop moves it to 3:
// cur becomes cups:Of, colon_start cups: and previous --opt.
constexpr const char* kGavtoolStart =
    R"(# bash completion for gavtool, written by the build from gavtool's own table of
# commands and options: the commands, each command's options and their words,
# and file names for everything else.
_gavtool() {
  local words=("${COMP_WORDS[@]:0:COMP_CWORD+1}") at="$COMP_CWORD"
  local cur="${words[at]}" previous colon_start="" takes=files choices="" word
  COMPREPLY=()
  # bash splits cups:QUEUE and window:X,Y at the colon: join them again, and
  # reply with what follows the last colon, the part bash replaces.
  if [[ "$COMP_WORDBREAKS" == *:* ]]; then
    while [ "$at" -gt 1 ] && { [ "${words[at]}" = : ] || [ "${words[at-1]}" = : ]; }; do
      at=$((at - 1))
      cur="${words[at]}$cur"
    done
    [[ "$cur" == *:* ]] && colon_start="${cur%"${cur##*:}"}"
  fi
  previous="${words[at-1]}"
  # --option=value arrives as --option, =, value.
  if [ "$cur" = = ]; then
    cur=""
  elif [ "$previous" = = ] && [ "$at" -gt 2 ]; then
    previous="${words[at-2]}"
  fi

  if [ "$at" -eq 1 ]; then
)";

// A -- before the current word overrides whatever the case chose. The nospace test must precede
// the stripping of colon_start, which shortens cups:Office to Office and drops a reply that is
// only cups: itself.
constexpr const char* kGavtoolEnd = R"(
  for word in "${words[@]:2:at-2}"; do
    [ "$word" = -- ] && takes=files
  done
  case "$takes" in
    files)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    printers)
      choices="cups:"
      for word in $(timeout 2 lpstat -e 2>/dev/null); do choices="$choices cups:$word"; done
      ;;
  esac
  mapfile -t COMPREPLY < <(compgen -W "$choices" -- "$cur")
  [[ " ${COMPREPLY[*]}" == *": "* || "${COMPREPLY[*]}" == *: ]] && compopt -o nospace 2>/dev/null
  if [ -n "$colon_start" ]; then
    local replies=()
    for word in "${COMPREPLY[@]}"; do
      word="${word#"$colon_start"}"
      [ -n "$word" ] && replies+=("$word")
    done
    COMPREPLY=("${replies[@]}")
  fi
}
complete -F _gavtool gavtool
)";

constexpr const char* kGavStart =
    R"(# bash completion for gav, written by the build: its one argument is --help,
# --version or the picture to show, a .PIC file in any letter case, reached
# through folders.
_gav() {
  local cur="${COMP_WORDS[COMP_CWORD]}" name
  COMPREPLY=()
  [ "$COMP_CWORD" -eq 1 ] || return
  if [[ "$cur" == -* ]]; then
)";

// The file loop runs for dashed words too and appends to the options already in COMPREPLY.
constexpr const char* kGavEnd = R"(  fi
  compopt -o filenames 2>/dev/null
  while IFS= read -r name; do
    if [ -d "$name" ] || [[ "${name,,}" == *.pic ]]; then COMPREPLY+=("$name"); fi
  done < <(compgen -f -- "$cur")
}
complete -F _gav gav
)";

}  // namespace

std::string GavtoolCompletionScript(std::span<const CompletedCommand> commands,
                                    std::span<const std::string_view> main_options) {
  std::string first_words;
  for (const CompletedCommand& command : commands) {
    first_words += command.name;
    first_words += ' ';
  }
  first_words += Joined(main_options);
  std::string script = kGavtoolStart;
  // The -- stops compgen from taking a current word such as --he for an option of its own.
  script += "    mapfile -t COMPREPLY < <(compgen -W \"" + first_words + "\" -- \"$cur\")\n";
  script += "    return\n  fi\n\n  local options\n  case \"${words[1]}\" in\n";
  for (const CompletedCommand& command : commands)
    script += "    " + std::string(command.name) + ") options=\"" + OptionWords(command.options) +
              "\" ;;\n";
  script += "    *) return ;;\n  esac\n\n  case \"${words[1]} $previous\" in\n";
  for (const CompletedCommand& command : commands) {
    for (const OptionRow& row : command.options) {
      // Without an arm, the word after such an option falls to the default: options if it starts
      // with a dash, file names otherwise.
      if (row.takes == OptionTakes::kNothing) continue;
      const std::string name(command.name);
      // The command is part of the pattern, so one option name can take different values in
      // different commands.
      script += "    \"" + name + " " + std::string(row.name) + "\"";
      if (!row.short_name.empty())
        script += " | \"" + name + " " + std::string(row.short_name) + "\"";
      script += ") " + ValueCase(row) + " ;;\n";
    }
  }
  // No newline follows esac because kGavtoolEnd begins with one.
  script += "    *) [[ \"$cur\" == -* ]] && takes=words choices=\"$options\" ;;\n  esac";
  script += kGavtoolEnd;
  return script;
}

std::string GavCompletionScript(std::span<const std::string_view> options) {
  std::string script = kGavStart;
  script += "    mapfile -t COMPREPLY < <(compgen -W \"" + Joined(options) + "\" -- \"$cur\")\n";
  return script + kGavEnd;
}

}  // namespace gav::tool
