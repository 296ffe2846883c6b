/*
 * Builds the options for one gav run and checks what the run leaves behind. GavOptions lays a
 * test's settings over the quiet ones, GavVisit starts a PtySession from the result, and the waits
 * poll the recording folder until a frame decodes. Start must come before the waits and
 * ExpectExit, since they use the session without checking for one.
 */
#include "tests/support/gav_visit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/file_bytes.h"

namespace gav::testing {

namespace fs = std::filesystem;

PtyOptions GavOptions(const fs::path& folder, const std::vector<std::string>& arguments,
                      const Settings& settings) {
  const Settings quiet = {{"GAV_DISPLAY", "none"}, {"GAV_SPEAKER", "none"}, {"TERM", "xterm"}};
  const std::vector<std::string> unset = {"GAV_PRINTER", "GAV_PRINTER_STATUS", "DISPLAY",
                                          "WAYLAND_DISPLAY"};
  // Decides for each quiet or unset name whether the test gives it a value of its own; if so the
  // default is left out, so no name is both set and unset.
  const auto named = [&settings](const std::string& name) {
    return std::any_of(settings.begin(), settings.end(),
                       [&name](const auto& setting) { return setting.first == name; });
  };
  PtyOptions options;
  options.argv = {GavPath()};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  for (const auto& setting : quiet) {
    if (!named(setting.first)) options.environment.push_back(setting);
  }
  options.environment.insert(options.environment.end(), settings.begin(), settings.end());
  for (const std::string& name : unset) {
    if (!named(name)) options.unset.push_back(name);
  }
  options.working_directory = folder.string();
  return options;
}

fs::path FramePath(const fs::path& frames, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.pbm", number);
  return frames / name;
}

std::optional<HerculesPage> ReadRecordedFrame(const fs::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  const std::string header = "P4\n720 348\n";
  // The exact size, 11 header bytes and 31320 of dots, turns away a frame still being written.
  if (bytes.size() != header.size() + 90 * 348 ||
      !std::equal(header.begin(), header.end(), bytes.begin())) {
    return std::nullopt;
  }
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; ++line) {
    for (int column = 0; column < kLineBytes; ++column) {
      // PBM sets a bit for black and the page sets one for a lit dot, so each byte is inverted;
      // 0xF0 becomes 0x0F.
      page[LineOffset(line) + static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(~bytes[header.size() + 90 * line + column]);
    }
  }
  return page;
}

GavVisit::GavVisit(const std::string& prefix, DriverFile driver) : folder_(prefix) {
  if (driver == DriverFile::kBeside)
    fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
}

PtySession& GavVisit::Start(PtyOptions options) {
  // The earlier session ends, and its gav with it, before the new one forks.
  session_.reset();
  session_.emplace(std::move(options));
  return *session_;
}

bool GavVisit::WaitForFrame(int number, std::chrono::milliseconds deadline) {
  return WaitForPage(number, deadline).has_value();
}

std::optional<HerculesPage> GavVisit::WaitForPage(int number, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (true) {
    // Read before the clock is checked, so even a zero deadline gets one look.
    if (auto page = ReadRecordedFrame(Frame(number))) return page;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    // Pumping instead of sleeping keeps the terminal drained, so gav does not block on a full pty.
    session_->Pump(20ms);
  }
}

void GavVisit::ExpectExit(int code, std::chrono::milliseconds deadline) {
  const std::optional<ExitStatus> status = session_->WaitExit(deadline);
  // A failed assertion returns here, before the status is dereferenced.
  ASSERT_TRUE(status.has_value()) << Printable(session_->Output());
  EXPECT_TRUE(status->Exited()) << "ended by signal " << status->signal;
  EXPECT_EQ(status->code, code) << Printable(session_->Output());
  EXPECT_TRUE(SameMode(session_->ModeAtStart(), session_->ModeNow()));
}

}  // namespace gav::testing
