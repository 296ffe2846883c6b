// The built gav and gavtool load a large back end's library only when the
// back end is chosen: the dynamic loader's own trace (LD_DEBUG=libs) of each
// run names every object it mapped, the modules opened later included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/build_features.h"
#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The libraries of the window, sound, terminal graphics and CUPS, and the
// modules that bring them, as the start of the file names the loader maps.
const std::vector<std::string> kLargeBackEnds = {
    "libSDL2",     "libX11.so", "libasound.so", "libchafa.so",          "libsixel.so",
    "libcups.so.", "window.so", "sound.so",     "terminal_graphics.so", "cups.so",
};

enum class Program { kGav, kGavtool };
// A viewing run that records is ended once it has shown its first frame; one
// that shows nothing, by a break once it has had time to choose its devices.
enum class RunEnd { kByItself, kAfterFirstFrame, kByBreak };

// One program started on a pseudo-terminal in a visit's folder.
struct ProgramRun {
  Program program;
  std::vector<std::string> arguments;
  Settings settings;
  RunEnd end;
};

struct LoadCase {
  const char* name;
  ProgramRun run;
  std::vector<std::string> loaded;  // of kLargeBackEnds; every other one stays out
};

// Runs `run` in `visit` with `programs` standing for gav and gavtool, and
// ends it as its case says; true when it ended so.
bool RunToItsEnd(GavVisit& visit, const ProgramRun& run, const Settings& more, const fs::path& gav,
                 const fs::path& gavtool, bool capture_stderr = false) {
  Settings settings = run.settings;
  settings.insert(settings.end(), more.begin(), more.end());
  PtyOptions options = visit.Options(run.arguments, settings);
  options.argv.front() = (run.program == Program::kGav ? gav : gavtool).string();
  options.capture_stderr = capture_stderr;
  PtySession& session = visit.Start(options);
  switch (run.end) {
    case RunEnd::kAfterFirstFrame:
      if (!visit.WaitForFrame(1)) return false;
      visit.Stop();
      return true;
    case RunEnd::kByBreak:
      session.Pump(500ms);
      session.Send("\x03");
      break;
    case RunEnd::kByItself:
      break;
  }
  return session.WaitExit(20s).has_value();
}

const fs::path kBuiltGavtool = std::string(GAV_BINARY_DIR) + "/tools/gavtool/gavtool";

std::string Picture() {
  return std::string(GAV_SOURCE_DIR) + "/samples/SCENE.PIC";
}

// Each run is in a folder of its own: the outputs and frames are named from there.
std::vector<LoadCase> Cases() {
  const Settings recording = {{"GAV_DISPLAY", "record:frames"}};
  // No server at all: the queue is asked, and the loader's trace is what counts.
  const Settings no_cups_server = {{"CUPS_SERVER", "/nonexistent/gav-no-cupsd.sock"}};
  std::vector<LoadCase> cases = {
      {"GavVersion", {Program::kGav, {"--version"}, {}, RunEnd::kByItself}, {}},
      {"GavHelp", {Program::kGav, {"--help"}, {}, RunEnd::kByItself}, {}},
      {"GavShowingNothing", {Program::kGav, {Picture()}, {}, RunEnd::kByBreak}, {}},
      {"GavRecording", {Program::kGav, {Picture()}, recording, RunEnd::kAfterFirstFrame}, {}},
      {"GavRecordingWithWavSound",
       {Program::kGav,
        {Picture()},
        {{"GAV_DISPLAY", "record:frames"}, {"GAV_SPEAKER", "wav:out.wav"}},
        RunEnd::kAfterFirstFrame},
       {}},
      {"GavtoolExport",
       {Program::kGavtool, {"export", Picture(), "out.png"}, {}, RunEnd::kByItself},
       {}},
      {"GavtoolThumbnail",
       {Program::kGavtool, {"thumbnail", Picture(), "small.png"}, {}, RunEnd::kByItself},
       {}},
      {"GavtoolPrintToFile",
       {Program::kGavtool,
        {"print", "--mode", "1", "-o", "out.prn", Picture()},
        {},
        RunEnd::kByItself},
       {}},
      {"GavtoolPrintToQueue",
       {Program::kGavtool,
        {"print", "--mode", "1", "--printer", "cups:nowhere", Picture()},
        no_cups_server,
        RunEnd::kByItself},
       {"libcups.so.", "cups.so"}},
  };
  // The terminal named: its graphics come in, and nothing of the window.
  if (kBuiltWithTerminalGraphics) {
    cases.push_back({"GavTerminalGraphics",
                     {Program::kGav, {Picture()}, {{"GAV_DISPLAY", "terminal"}}, RunEnd::kByBreak},
                     {"libchafa.so", "libsixel.so", "terminal_graphics.so"}});
  }
  return cases;
}

// The file names of every object the loader mapped, from its trace files.
std::set<std::string> MappedObjects(const fs::path& folder) {
  std::set<std::string> mapped;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with("ld-trace.")) continue;
    std::ifstream trace(entry.path());
    std::string line;
    while (std::getline(trace, line)) {
      // Each object the loader maps, at start-up or by dlopen, has its
      // initialisers called once, with its path.
      constexpr std::string_view kInit = "calling init: ";
      const std::size_t init = line.find(kInit);
      if (init == std::string::npos) continue;
      mapped.insert(fs::path(line.substr(init + kInit.size())).filename().string());
    }
  }
  return mapped;
}

bool AnyStartsWith(const std::set<std::string>& names, const std::string& start) {
  return std::any_of(names.begin(), names.end(),
                     [&start](const std::string& name) { return name.starts_with(start); });
}

TEST(LoadedLibraries, ALargeBackEndComesOnlyWhenChosen) {
  for (const LoadCase& row : Cases()) {
    SCOPED_TRACE(row.name);
    GavVisit visit(std::string("gav-loaded-") + row.name);
    const Settings tracing = {{"LD_DEBUG", "libs"},
                              {"LD_DEBUG_OUTPUT", (visit / "ld-trace").string()}};
    ASSERT_TRUE(RunToItsEnd(visit, row.run, tracing, GavPath(), kBuiltGavtool))
        << visit.Session().Output();
    const std::set<std::string> mapped = MappedObjects(visit.Folder().Path());
    // The trace is there: the C library is mapped in every run.
    ASSERT_TRUE(AnyStartsWith(mapped, "libc.so.")) << visit.Session().Output();
    for (const std::string& library : kLargeBackEnds) {
      const bool expected =
          std::find(row.loaded.begin(), row.loaded.end(), library) != row.loaded.end();
      EXPECT_EQ(AnyStartsWith(mapped, library), expected) << library;
    }
  }
}

struct MissingModuleCase {
  const char* name;
  ProgramRun run;
  const char* line;  // on standard error
};

// A copy of the programs outside the build tree finds no module: the back
// end is one that cannot be had, with the fallback and the line of one.
TEST(LoadedLibraries, WithoutItsModuleABackEndCannotBeHad) {
  struct Row {
    bool built;  // a build without the back end has another line
    MissingModuleCase missing;
  };
  const Row rows[] = {
      {kBuiltWithWindow,
       {"NamedWindow",
        {Program::kGav,
         {Picture()},
         {{"GAV_DISPLAY", "window"}, {"DISPLAY", ":0"}},
         RunEnd::kByBreak},
        "GAV_DISPLAY=window: its module window.so cannot be loaded; using"}},
      {kBuiltWithTerminalGraphics,
       {"NamedTerminal",
        {Program::kGav, {Picture()}, {{"GAV_DISPLAY", "terminal"}}, RunEnd::kByBreak},
        "GAV_DISPLAY=terminal: its module terminal_graphics.so cannot be loaded; using none"}},
      {true,
       {"Queue",
        {Program::kGavtool,
         {"print", "--mode", "1", "--printer", "cups:", Picture()},
         {},
         RunEnd::kByItself},
        "the CUPS server cannot be reached"}},
  };
  for (const auto& [built, row] : rows) {
    if (!built) continue;
    SCOPED_TRACE(row.name);
    GavVisit visit(std::string("gav-no-module-") + row.name);
    fs::create_directory(visit / "bin");
    const fs::path gav = visit / "bin/gav";
    const fs::path gavtool = visit / "bin/gavtool";
    fs::copy_file(GavPath(), gav);
    fs::copy_file(kBuiltGavtool, gavtool);
    ASSERT_TRUE(RunToItsEnd(visit, row.run, {}, gav, gavtool, true)) << visit.Session().Output();
    const PtySession& session = visit.Session();
    EXPECT_NE(session.Stderr().find(row.line), std::string::npos) << session.Stderr();
  }
}

}  // namespace
}  // namespace gav::testing
