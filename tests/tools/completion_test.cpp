// The bash completions the build writes, run in bash as bash runs them on a
// Tab (COMP_WORDS, COMP_CWORD, the function, COMPREPLY): gavtool's offers
// what each command's --help lists, and gav's the pictures and folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

// Runs each generated completion script in a real bash and compares its replies with what the
// tool's own help prints or with hand-written rows. Complete builds one shell command from quoted
// words, sets up the variables bash would set, calls the script's function and reads the replies
// back as sorted lines. HelpCommands and HelpOptions parse the help text, so most gavtool
// expectations follow the help as it changes. The row-driven tests first fill a temporary folder,
// which becomes the current folder of the bash run, so file replies depend only on what the test
// put there.
const std::string kCompletions = std::string(GAV_BINARY_DIR) + "/completions/";

// A single quote can't be escaped inside single quotes, so it closes the string, adds an escaped
// quote and opens a new one: it's becomes 'it'\''s'. An empty word becomes '', which still reaches
// bash as an argument.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char letter : word)
    quoted += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
  return quoted + "'";
}

// Where bash runs a completion, and what it finds on its PATH first.
struct Place {
  // Complete changes to this folder before it starts bash, so relative names in the replies are
  // relative to it.
  std::string folder = ".";
  std::string path_first;  // a folder of stand-in programs (lpstat), or empty
};

// The replies of `function` in `script` for the words, the last the one
// being completed, sorted: bash lists file names in no fixed order.
std::vector<std::string> Complete(const std::string& program, const std::vector<std::string>& words,
                                  const Place& place = {}) {
  std::string command = "cd " + Quoted(place.folder) + " && ";
  // The assignment stands before the command, so it holds for that bash only and the test's own
  // PATH stays as it was.
  if (!place.path_first.empty()) command += "PATH=" + Quoted(place.path_first) + ":\"$PATH\" ";
  // The lone _ fills $0, so the script is $1 and the function name $2; after the two shifts only
  // the words are left for COMP_WORDS. COMP_CWORD is the last index: gavtool and an empty word
  // give 1. The count check before printf matters because printf without arguments would still
  // print a newline, which would read as one empty reply instead of none.
  command +=
      "bash -c 'source \"$1\"; shift; function=$1; shift; COMP_WORDS=(\"$@\"); "
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); \"$function\"; "
      "[ ${#COMPREPLY[@]} -eq 0 ] || printf \"%s\\n\" \"${COMPREPLY[@]}\"' _ " +
      Quoted(kCompletions + program) + " _" + program;
  for (const std::string& word : words) {
    command += ' ';
    command += Quoted(word);
  }
  // Error text from bash joins the replies, so a script that fails to load shows up in the
  // comparison, even in a case that expects no replies.
  command += " 2>&1";
  std::vector<std::string> replies;
  FILE* bash = popen(command.c_str(), "r");
  // This text matches no expected reply. An empty list would pass the cases that expect nothing.
  if (bash == nullptr) return {"popen failed"};
  char line[4096];
  while (std::fgets(line, sizeof line, bash) != nullptr) {
    std::string reply = line;
    // fgets keeps the newline, which must go before the reply can equal an expected word.
    if (!reply.empty() && reply.back() == '\n') reply.pop_back();
    replies.push_back(reply);
  }
  pclose(bash);
  std::sort(replies.begin(), replies.end());
  return replies;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

// Empty parts are dropped, so a run of spaces counts as one separator and blank lines vanish from
// the help text.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// An option as a command's --help lists it: "  -o, --output STREAM   text"
// names -o and --output; "--format png|pgm" also its words.
struct HelpOption {
  // Short and long spellings with their dashes, without the comma that follows a short one.
  std::vector<std::string> names;
  std::vector<std::string> words;  // "window:X,Y" as "window:", what is typed before X
};

std::vector<HelpOption> HelpOptions(const std::string& help) {
  std::vector<HelpOption> options;
  for (const std::string& line : Split(help, '\n')) {
    // Headings and continuation lines indented further don't start with two spaces and a dash, so
    // they are passed over.
    if (!line.starts_with("  -")) continue;
    HelpOption option;
    // The search starts at 2 to get past the indent, and the next double space ends the option's
    // own part. In "  -o, --output STREAM   text" it is found at 21, so 19 characters are kept.
    // Without a description find gives npos, and substr takes the rest of the line.
    const std::string head = line.substr(2, line.find("  ", 2) - 2);
    for (std::string token : Split(head, ' ')) {
      if (token.ends_with(',')) token.pop_back();
      // A token with neither a dash nor a bar, such as STREAM, stands for a free value and adds
      // nothing.
      if (token.starts_with('-')) {
        option.names.push_back(token);
      } else if (token.find('|') != std::string::npos) {
        for (std::string word : Split(token, '|')) {
          // The colon itself stays, since the completion can offer the fixed part but not the
          // numbers after it.
          if (const std::size_t colon = word.find(':'); colon != std::string::npos)
            word.resize(colon + 1);
          option.words.push_back(word);
        }
      }
    }
    options.push_back(option);
  }
  return options;
}

std::string HelpOf(const std::vector<std::string>& arguments) {
  const ToolRun run = RunTool(arguments);
  return {run.out.begin(), run.out.end()};
}

// The commands, as the main help's "Commands:" lines list them.
std::vector<std::string> HelpCommands() {
  std::vector<std::string> commands;
  bool in_commands = false;
  for (const std::string& line : Split(HelpOf({"--help"}), '\n')) {
    if (line == "Commands:") {
      // From here an indent of exactly two spaces marks a command, a deeper one continues the line
      // before, and a line without the indent ends the list. Blank lines can't end it, as Split
      // has dropped them.
      in_commands = true;
    } else if (in_commands && line.starts_with("  ") && line[2] != ' ') {
      commands.push_back(Split(line, ' ').front());
    } else if (in_commands && !line.starts_with("  ")) {
      in_commands = false;
    }
  }
  return commands;
}

TEST(GavtoolCompletion, FirstWordIsACommandOfTheHelpOrAnOption) {
  std::vector<std::string> expected = HelpCommands();
  // Checked in help order, before the options are added and sorted. A new command has to be added
  // here and to the values of CommandCompletion below, or its options go untested.
  ASSERT_EQ(expected, (std::vector<std::string>{"import", "export", "print", "preview", "thumbnail",
                                                "keys"}));
  expected.insert(expected.end(), {"--help", "--version"});
  EXPECT_EQ(Complete("gavtool", {"gavtool", ""}), Sorted(expected));
}

class CommandCompletion : public ::testing::TestWithParam<std::string> {};

TEST_P(CommandCompletion, OffersTheOptionsTheHelpLists) {
  const std::vector<HelpOption> listed = HelpOptions(HelpOf({GetParam(), "--help"}));
  // Without this, help that can't be parsed would give an empty expectation, which a completion
  // that offers nothing would meet.
  ASSERT_FALSE(listed.empty());
  std::vector<std::string> expected;
  for (const HelpOption& option : listed)
    expected.insert(expected.end(), option.names.begin(), option.names.end());
  EXPECT_EQ(Complete("gavtool", {"gavtool", GetParam(), "-"}), Sorted(expected));
}

// Each spelling of an option is tried, so -s has to offer the same words as its long form. Options
// without a word list are skipped.
TEST_P(CommandCompletion, OffersAfterAnOptionTheWordsTheHelpLists) {
  for (const HelpOption& option : HelpOptions(HelpOf({GetParam(), "--help"}))) {
    if (option.words.empty()) continue;
    for (const std::string& name : option.names) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Complete("gavtool", {"gavtool", GetParam(), name, ""}), Sorted(option.words));
    }
  }
}

// The command doubles as the test's name, where googletest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CommandCompletion,
                         ::testing::Values("import", "export", "print", "preview", "thumbnail",
                                           "keys"),
                         [](const auto& test_case) { return test_case.param; });

// The places a user met wrong or missing completions, and how bash hands
// over what it splits at a colon or an equals sign.
struct CompletionCase {
  const char* name;
  // As bash has split them; the last is the one being completed and may be empty.
  std::vector<std::string> words;
  std::vector<std::string> replies;
};

// Bash splits cups:of into cups, : and of and replaces only the last piece, so the reply there is
// office and not cups:office. An equals sign is split off in the same way. Rows with no replies
// still run in a folder that holds files, so they also show that file names are not offered where
// they don't belong.
const CompletionCase kCompletionCases[] = {
    {"ImportFill", {"gavtool", "import", "--fi"}, {"--fill"}},
    {"PrintPrinterAndFormat", {"gavtool", "print", "--p"}, {"--printer"}},
    {"PrintFormatIsEscpOrPage", {"gavtool", "print", "--format", ""}, {"escp", "page"}},
    {"PreviewPage", {"gavtool", "preview", "--pa"}, {"--page"}},
    {"PreviewPageTakesANumberNotAFile", {"gavtool", "preview", "--page", ""}, {}},
    {"ExportFormatPbm", {"gavtool", "export", "--format", "pb"}, {"pbm"}},
    {"PreviewFormatHasNoPbm", {"gavtool", "preview", "--format", "p"}, {"pgm", "png"}},
    {"PrinterQueuesFromLpstat",
     {"gavtool", "print", "--printer", ""},
     {"cups:", "cups:lab", "cups:office"}},
    {"PrinterQueueAfterTheColon",
     {"gavtool", "print", "--printer", "cups", ":"},
     {"lab", "office"}},
    {"PrinterQueueStartAfterTheColon",
     {"gavtool", "print", "--printer", "cups", ":", "of"},
     {"office"}},
    {"ValueAfterEquals", {"gavtool", "import", "--dither", "=", ""}, {"floyd-steinberg", "none"}},
    {"ValueStartAfterEquals", {"gavtool", "import", "--area", "=", "sh"}, {"shown"}},
    {"ShortOptionTakesItsLongOnesWords", {"gavtool", "thumbnail", "-s", "1"}, {"1024", "128"}},
    {"OutputIsAFile", {"gavtool", "print", "-o", "A"}, {"A.PIC"}},
    {"AfterDoubleDashOnlyFiles", {"gavtool", "import", "--", "--"}, {}},
    {"UnknownCommandOffersNothing", {"gavtool", "paint", "-"}, {}},
};

class GavtoolCompletionCase : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(GavtoolCompletionCase, Replies) {
  TempFolder folder("gav-completion");
  std::ofstream(folder / "A.PIC").put('\0');
  const std::filesystem::path programs = folder / "bin";
  std::filesystem::create_directory(programs);
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before bash runs it. The doubled backslashes leave \n for the script's own printf to turn into
  // line ends.
  std::ofstream(programs / "lpstat") << "#!/bin/sh\nprintf 'office\\nlab\\n'\n";
  // A new file has no execute permission, and the PATH search would pass over it to an lpstat
  // installed on the machine.
  std::filesystem::permissions(programs / "lpstat", std::filesystem::perms::owner_all);
  EXPECT_EQ(Complete("gavtool", GetParam().words, {folder.Path().string(), programs.string()}),
            Sorted(GetParam().replies));
}

INSTANTIATE_TEST_SUITE_P(Cases, GavtoolCompletionCase, ::testing::ValuesIn(kCompletionCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A folder as a user keeps pictures in it: two pictures in either letter
// case, a photo not yet imported, and a folder of more.
struct GavCase {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::string> replies;
};

// The folder also holds c.png and more/y.jpg, which no row may offer. Names inside a folder come
// back with the folder in front, because bash replaces the whole word.
const GavCase kGavCases[] = {
    {"PicturesInAnyCaseAndFolders", {"gav", ""}, {"A.PIC", "b.pic", "more"}},
    {"AFolderByItsStart", {"gav", "m"}, {"more"}},
    {"InsideAFolder", {"gav", "more/"}, {"more/inner", "more/z.Pic"}},
    {"OptionsAfterADash", {"gav", "-"}, {"--help", "--version"}},
    {"OptionByItsStart", {"gav", "--v"}, {"--version"}},
    {"OnlyTheFirstArgument", {"gav", "A.PIC", ""}, {}},
};

class GavCompletion : public ::testing::TestWithParam<GavCase> {};

TEST_P(GavCompletion, Replies) {
  TempFolder folder("gav-completion");
  for (const char* name : {"A.PIC", "b.pic", "c.png", "more/z.Pic", "more/y.jpg"}) {
    // For a name without a folder the parent is the temporary folder, which exists already; that
    // is no error.
    std::filesystem::create_directories((folder / name).parent_path());
    std::ofstream(folder / name).put('\0');
  }
  // Makes one level only, so it has to come after the loop that created more.
  std::filesystem::create_directory(folder / "more" / "inner");
  EXPECT_EQ(Complete("gav", GetParam().words, {folder.Path().string(), {}}),
            Sorted(GetParam().replies));
}

INSTANTIATE_TEST_SUITE_P(Cases, GavCompletion, ::testing::ValuesIn(kGavCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace gav::testing
