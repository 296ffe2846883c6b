// Printing through the built gav (and gavtool) on CUPS queues of a private
// CUPS daemon: the job's spooled document and the queue's device file are
// compared with the stream `gavtool print` writes and the page `gavtool
// preview` draws; readiness is heard in the WAV file of the speaker.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cups/private_cupsd.h"
#include "tests/cups/stalling_relay.h"
#include "tests/hardcopy/stream_support.h"
#include "tests/support/pty_session.h"
#include "tests/support/terminal_keys.h"
#include "tests/support/viewing_steps.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string GavtoolPath() {
  return std::string(GAV_BINARY_DIR) + "/tools/gavtool/gavtool";
}

// An 8-bit grey image decoded from PWG raster (RaS2, one byte a pixel).
struct GreyPages {
  unsigned dpi = 0;
  // Zero until a page has been decoded; DecodePwgRaster tests it to know the first page.
  unsigned width = 0;
  unsigned height = 0;  // all pages
  // Rows from top to bottom, width bytes each with no padding, the pages one after another; FFh is
  // white.
  Bytes pixels;
};

// The caller makes sure that four bytes are there. 00h 00h 01h 2Ch gives 1 * 256 + 44 = 300. The
// first byte is widened to unsigned before its shift because shifting it by 24 can reach the sign
// bit of an int.
std::uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
         bytes[at + 3];
}

// PWG 5102.4: a 1796-byte header a page, then lines, each a repeat count and
// runs: n < 128 repeats the next pixel n + 1 times, n > 128 copies 257 - n
// pixels, 128 fills the rest of the line with white.
::testing::AssertionResult DecodePwgRaster(const Bytes& document, GreyPages& pages) {
  if (document.size() < 4 || std::string(document.begin(), document.begin() + 4) != "RaS2")
    return ::testing::AssertionFailure() << "not PWG raster";
  std::size_t at = 4;
  while (at < document.size()) {
    constexpr std::size_t kHeader = 1796;
    // Written as a subtraction, which cannot wrap here: the loop condition has just shown that at
    // is below the size.
    if (document.size() - at < kHeader) return ::testing::AssertionFailure() << "short header";
    const std::uint32_t dpi = BigEndian(document, at + 276);
    const std::uint32_t width = BigEndian(document, at + 372);
    const std::uint32_t height = BigEndian(document, at + 376);
    const std::uint32_t bits = BigEndian(document, at + 388);
    if (bits != 8) return ::testing::AssertionFailure() << bits << " bits a pixel, not 8";
    // Width and resolution must agree because all pages share one pixel array with one row length.
    // Heights may differ, since they are only added up.
    if (pages.width != 0 && (width != pages.width || dpi != pages.dpi))
      return ::testing::AssertionFailure() << "pages of different sizes";
    pages.dpi = dpi;
    pages.width = width;
    pages.height += height;
    at += kHeader;
    // y has no step here: the copying loop at the end of the body advances it, once for each row
    // stored.
    for (std::uint32_t y = 0; y < height;) {
      if (at >= document.size()) return ::testing::AssertionFailure() << "cut short";
      // The stored count is one less than the number of equal lines: 0 means one line, 255 means
      // 256.
      const unsigned repeat = document[at++] + 1u;
      Bytes line;
      // A run may carry the line past the width, which ends this loop as well; the size test after
      // it tells the two cases apart. With width 10 and 8 pixels held, code 3 adds 4, and the 12
      // pixels are refused.
      while (line.size() < width) {
        if (at >= document.size()) return ::testing::AssertionFailure() << "cut inside a line";
        const unsigned code = document[at++];
        if (code == 128) {
          line.resize(width, 0xFF);
        } else if (code < 128) {
          if (at >= document.size()) return ::testing::AssertionFailure() << "cut inside a run";
          line.insert(line.end(), code + 1, document[at++]);
        } else {
          // 129 gives 128 pixels and 255 gives 2. A single pixel is written as a repeat with code
          // 0.
          const unsigned count = 257 - code;
          if (document.size() - at < count) return ::testing::AssertionFailure() << "cut run";
          line.insert(line.end(), document.begin() + static_cast<std::ptrdiff_t>(at),
                      document.begin() + static_cast<std::ptrdiff_t>(at + count));
          at += count;
        }
      }
      if (line.size() != width) return ::testing::AssertionFailure() << "a run past the line";
      // The test of y cuts a repeat that runs past the page: with 3 rows left and a repeat of 5,
      // three rows are stored, so each page adds exactly its height.
      for (unsigned r = 0; r < repeat && y < height; ++r, ++y)
        pages.pixels.insert(pages.pixels.end(), line.begin(), line.end());
    }
  }
  return ::testing::AssertionSuccess();
}

// A binary PGM as `gavtool preview --format pgm` writes it.
::testing::AssertionResult ReadPgm(const std::string& path, GreyPages& image) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  unsigned maximum = 0;
  file >> magic >> image.width >> image.height >> maximum;
  // Exactly one whitespace byte separates the maximum from the pixels. Skipping whitespace with >>
  // instead would also swallow first pixels whose values happen to be whitespace codes.
  file.get();
  if (magic != "P5" || maximum != 255) return ::testing::AssertionFailure() << "not an 8-bit PGM";
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  file.read(reinterpret_cast<char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
  // A read that finds fewer bytes than asked sets the stream's fail state, so this catches both a
  // short file and a failed open.
  if (!file) return ::testing::AssertionFailure() << "short PGM";
  return ::testing::AssertionSuccess();
}

// Gives each test its own daemon with two queues, raw for the stream and page for the raster, and
// a directory that holds the picture, the device files and the speaker's WAV file. Job numbers
// therefore start at 1 in every test, and the tests count them along with the keys they send.
class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only a machine that cannot run a private daemon skips the tests; a daemon that should have
    // started and did not is a failure.
    if (!cupsd_.Started() && cupsd_.CannotRunHere())
      GTEST_SKIP() << "no private CUPS daemon: " << cupsd_.WhyNot();
    ASSERT_TRUE(cupsd_.Started()) << cupsd_.WhyNot();
    raw_device_ = cupsd_.AddQueue("raw");
    page_device_ = cupsd_.AddQueue("page", true);
    fs::copy_file(fs::path(GAV_SOURCE_DIR) / "samples" / "SCENE.PIC", Here("PICTURE.PIC"));
    fs::copy_file(std::string(GAV_BINARY_DIR) + "/HERC.BGI", Here("HERC.BGI"));
  }

  std::string Here(const std::string& name) const { return cupsd_.Path(name); }

  // Builds the options for one run of gav in the daemon's directory, which is why the picture is
  // named without a path. Display and speaker are fixed here; the caller adds the printer
  // settings.
  PtyOptions Gav(std::vector<std::pair<std::string, std::string>> settings) const {
    PtyOptions options;
    options.argv = {GavPath(), "PICTURE.PIC"};
    options.working_directory = Here("");
    options.environment = cupsd_.ClientEnvironment();
    options.environment.emplace_back("GAV_DISPLAY", "none");
    options.environment.emplace_back("GAV_SPEAKER", "wav:" + Here("speaker.wav"));
    options.environment.insert(options.environment.end(), settings.begin(), settings.end());
    // Variables of the surrounding environment could change the printer or the display. LPDEST and
    // PRINTER matter most to the default-destination test, since CUPS clients take a default from
    // them.
    options.unset = {"GAV_PRINTER_STATUS", "GAV_PRINTER_FORMAT", "LPDEST", "PRINTER", "DISPLAY",
                     "WAYLAND_DISPLAY"};
    // A name the caller sets must leave this list, or the setting could be removed again:
    // GAV_PRINTER_FORMAT stays listed for raw queues and is struck out for the page tests.
    for (const auto& setting : settings) std::erase(options.unset, setting.first);
    return options;
  }

  // The stream `gavtool print` writes for the picture.
  Bytes ToolStream(int mode) {
    // The file stays behind after the call. The page tests call ToolStream(1) just to have
    // mode1.prn for gavtool preview.
    const std::string stream = Here("mode" + std::to_string(mode) + ".prn");
    const std::string command = GavtoolPath() + " print --mode " + std::to_string(mode) + " -o " +
                                stream + " " + Here("PICTURE.PIC");
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadBytes(stream);
  }

  // Types a key and waits for job `job` to complete.
  void PrintJob(PtySession& session, std::string_view key, int job) {
    session.Send(key);
    // Waiting in short slices lets the session be pumped in between, so gav's terminal is still
    // attended to while the job is printed. After 15 s the loop gives up and the assertion below
    // reports the job.
    const auto give_up = Clock::now() + 15s;
    while (!cupsd_.WaitForCompleted(job, 100ms) && Clock::now() < give_up) session.Pump(50ms);
    // A fatal assertion leaves only this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to end the test too.
    ASSERT_TRUE(cupsd_.WaitForCompleted(job, 0ms)) << "job " << job << " did not complete";
  }

  Bytes Wav() const { return ReadBytes(Here("speaker.wav")); }

  PrivateCupsd cupsd_;
  std::string raw_device_;
  std::string page_device_;
};

// The dither seed lives as long as a run of gav, so the second mode-3 copy differs from the first,
// and a fresh gavtool print cannot supply it. A run with a file printer records that copy first;
// the same keys then go to the CUPS queue.
TEST_F(CupsPrinting, RawQueuePrintsEachModeAsTheStreamItself) {
  // The second mode-3 copy of a run, as the file printer receives it.
  PtySession to_file(Gav({{"GAV_PRINTER", Here("file.prn")}}));
  ASSERT_TRUE(WaitUntilReading(to_file));
  to_file.Send(kF3);
  // Marks where the first copy ends in file.prn. The second F3 is sent only when the file has
  // reached this size.
  const std::size_t mode3_size = ToolStream(3).size();
  ASSERT_TRUE(WaitForSize(Here("file.prn"), mode3_size, 10s));
  to_file.Send(kF3);
  // The second copy's dither differs, and so may its length: wait until the file stops growing.
  ASSERT_TRUE(WaitForSize(Here("file.prn"), mode3_size + 3, 10s));
  // Ends when two sizes read 300 ms apart are equal. The start value 0 cannot match a file that
  // already holds a copy, so at least one pause is made.
  for (std::size_t size = 0; size != FileSize(Here("file.prn"));) {
    size = FileSize(Here("file.prn"));
    to_file.Pump(300ms);
  }
  Leave(to_file);
  const Bytes both = ReadBytes(Here("file.prn"));
  ASSERT_GT(both.size(), mode3_size);
  const Bytes second_mode3(both.begin() + static_cast<std::ptrdiff_t>(mode3_size), both.end());
  EXPECT_TRUE(SameStream(ToolStream(3), Bytes(both.begin(), both.begin() + mode3_size)))
      << "a file printer receives what gavtool print writes";
  EXPECT_NE(second_mode3, ToolStream(3)) << "the dither goes on from the first copy";

  struct Copy {
    std::string_view key;
    Bytes expected;
  };
  // The order matters: the two F3 copies stand next to each other as in the file run. The third
  // entry expects a fresh mode-3 stream, which also requires that modes 1 and 2 leave the dither
  // seed alone.
  const Copy copies[] = {
      {kF1, ToolStream(1)}, {kF2, ToolStream(2)}, {kF3, ToolStream(3)}, {kF3, second_mode3}};
  PtySession session(Gav({{"GAV_PRINTER", "cups:raw"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  int job = 0;
  for (const Copy& copy : copies) {
    SCOPED_TRACE("job " + std::to_string(job + 1));
    ASSERT_NO_FATAL_FAILURE(PrintJob(session, copy.key, ++job));
    // The device file holds only the last job.
    EXPECT_TRUE(SameStream(copy.expected, ReadBytes(raw_device_)));
    EXPECT_TRUE(SameStream(copy.expected, cupsd_.Document(job)));
  }
  Leave(session);
  // A WAV file of just its header holds no samples, so the speaker was silent for the whole
  // session.
  EXPECT_EQ(FileSize(Here("speaker.wav")), kWavHeader) << "no alert";
}

TEST_F(CupsPrinting, F10AfterTheFirstBandClosesTheJobWithWholeBands) {
  PtySession session(Gav({{"GAV_PRINTER", "cups:raw"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  // Typed ahead: the abort test after band 0 finds F10 waiting.
  std::string keys(kF2);
  // Both keys go out in one Send, so F10 is already in the type-ahead when the first band is done;
  // sent separately, it could arrive some bands later.
  keys += kF10;
  ASSERT_NO_FATAL_FAILURE(PrintJob(session, keys, 1));
  Leave(session);

  const SplitStream complete = Split(ToolStream(2));
  // With a single band, a copy stopped after band 0 could not be told from a complete one.
  ASSERT_GT(complete.bands.size(), 1u);
  Bytes expected = complete.head;
  expected.insert(expected.end(), complete.bands[0].begin(), complete.bands[0].end());
  // ESC 2, the ESC/P command for line spacing of 1/6 inch: the stopped stream still closes with it
  // after the last whole band.
  Append(expected, {0x1B, 0x32});
  EXPECT_TRUE(SameStream(expected, ReadBytes(raw_device_)));
  EXPECT_TRUE(SameStream(expected, cupsd_.Document(1)));
}

TEST_F(CupsPrinting, PageQueueGetsThePreviewAsOneGreyImage) {
  struct Case {
    const char* queue;
    int resolution;  // offered by the queue's driver; 0: none, cupsd's default of 300 dpi
    unsigned dpi;
  };
  const Case cases[] = {{"page", 0, 300}, {"page144", 144, 144}};
  // Called for the file it leaves, mode1.prn, which the preview command below reads.
  ToolStream(1);
  // Counts on across the cases, because both queues belong to one daemon and share its job
  // numbers.
  int job = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.queue);
    const std::string device =
        row.resolution == 0 ? page_device_ : cupsd_.AddQueue(row.queue, true, row.resolution);
    PtySession session(
        Gav({{"GAV_PRINTER", std::string("cups:") + row.queue}, {"GAV_PRINTER_FORMAT", "page"}}));
    ASSERT_TRUE(WaitUntilReading(session));
    ASSERT_NO_FATAL_FAILURE(PrintJob(session, kF1, ++job));
    Leave(session);

    // Declared anew for each case: the decoder adds to what it is given and refuses a second width
    // or resolution.
    GreyPages printed;
    ASSERT_TRUE(DecodePwgRaster(cupsd_.Document(job), printed));
    EXPECT_EQ(ReadBytes(device), cupsd_.Document(job));
    EXPECT_EQ(printed.dpi, row.dpi) << "the queue's default resolution";

    // The preview is drawn at the resolution the job really had, so both images lie on the same
    // dot grid and can be compared byte for byte.
    const std::string command = GavtoolPath() + " preview --quiet --format pgm --dpi " +
                                std::to_string(printed.dpi) + " " + Here("mode1.prn") + " " +
                                Here("preview.pgm");
    ASSERT_EQ(std::system(command.c_str()), 0);
    GreyPages preview;
    ASSERT_TRUE(ReadPgm(Here("preview.pgm"), preview));
    EXPECT_EQ(printed.width, preview.width);
    EXPECT_EQ(printed.height, preview.height);
    EXPECT_TRUE(printed.pixels == preview.pixels) << "the printed page is the preview, dot for dot";
    // Two blank pages would pass the comparison above, so at least one pixel must differ from
    // white.
    EXPECT_NE(std::count(printed.pixels.begin(), printed.pixels.end(), 0xFF),
              static_cast<std::ptrdiff_t>(printed.pixels.size()))
        << "the page holds the picture";
  }
}

TEST_F(CupsPrinting, StoppedOrRejectingQueueSoundsTwoPulsesAndMakesNoJob) {
  struct Case {
    const char* refuse;
    const char* allow;
  };
  const Case cases[] = {{"cupsdisable raw", "cupsenable raw"},
                        {"cupsreject raw", "cupsaccept raw"}};
  // Advances only when a job is made: the refused key expects 0 jobs in the first case and 1 in
  // the second.
  int jobs = 0;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.refuse);
    ASSERT_EQ(cupsd_.Run(row.refuse), 0);
    PtySession session(Gav({{"GAV_PRINTER", "cups:raw"}}));
    ASSERT_TRUE(WaitUntilReading(session));
    session.Send(kF2);
    ASSERT_TRUE(WaitForSize(Here("speaker.wav"), kWavHeader + kOneAlert, 10s));
    // Leaves time for a surplus pulse or a late job to show before both are checked.
    session.Pump(300ms);
    ExpectOneAlert(Wav());
    EXPECT_EQ(cupsd_.JobCount(), jobs) << "no job";

    // The queue is opened again while the same session runs, so the next F2 prints only if
    // readiness is asked anew at each key.
    ASSERT_EQ(cupsd_.Run(row.allow), 0);
    ASSERT_NO_FATAL_FAILURE(PrintJob(session, kF2, ++jobs));
    Leave(session);
    EXPECT_TRUE(SameStream(ToolStream(2), ReadBytes(raw_device_)));
    // The size still includes the alert of the refused key; a greater one would mean that the
    // successful copy sounded too.
    EXPECT_EQ(FileSize(Here("speaker.wav")), kWavHeader + kOneAlert) << "one alert only";
  }
}

// A queue that cannot print the sheet's top half inch (its PPD's Letter
// area 18 36 594 756 points) gets the page moved down by that half inch:
// at 300 dpi 150 white rows, then the preview's rows; its left margin is
// the head's own quarter inch, so nothing moves across.
TEST_F(CupsPrinting, PageQueueWithMarginsGetsThePageInsideItsPrintableArea) {
  constexpr unsigned kTopRows = 150;  // 36 points = 1/2 inch at 300 dpi
  const std::string device = cupsd_.AddQueue("margins", true, 0, "18 36 594 756");
  ToolStream(1);
  PtySession session(Gav({{"GAV_PRINTER", "cups:margins"}, {"GAV_PRINTER_FORMAT", "page"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  ASSERT_NO_FATAL_FAILURE(PrintJob(session, kF1, 1));
  Leave(session);

  GreyPages printed;
  ASSERT_TRUE(DecodePwgRaster(cupsd_.Document(1), printed));
  // kTopRows is 150 only at 300 dpi, so another resolution must stop the test here.
  ASSERT_EQ(printed.dpi, 300u);
  const std::string command = GavtoolPath() + " preview --quiet --format pgm --dpi 300 " +
                              Here("mode1.prn") + " " + Here("preview.pgm");
  ASSERT_EQ(std::system(command.c_str()), 0);
  GreyPages preview;
  ASSERT_TRUE(ReadPgm(Here("preview.pgm"), preview));
  ASSERT_EQ(printed.width, preview.width);
  // Equal sizes are needed before the rows are compared, because std::equal takes its length from
  // the printed page alone and would read past a shorter preview.
  ASSERT_EQ(printed.height, preview.height);
  // Gives the start of row y; with y equal to the height it is the end of the image, which serves
  // as the end of a range.
  const auto row = [](const GreyPages& image, unsigned y) {
    return image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
  };
  EXPECT_EQ(std::count(row(printed, 0), row(printed, kTopRows), 0xFF),
            static_cast<std::ptrdiff_t>(kTopRows) * printed.width)
      << "no ink in the top half inch";
  // Makes the blank strip above meaningful: if the preview began with white rows, a page that was
  // not moved could also show no ink there.
  EXPECT_NE(std::count(row(preview, 0), row(preview, 8), 0xFF),
            static_cast<std::ptrdiff_t>(8) * preview.width)
      << "the preview inks its first rows: the top of form";
  // Printed row 150 is compared with preview row 0, 151 with 1 and so on. The preview's last 150
  // rows have no place on the moved page and are not compared.
  EXPECT_TRUE(std::equal(row(printed, kTopRows), row(printed, printed.height), row(preview, 0)))
      << "below it the preview's page, dot for dot";
}

// After the terminal is given back, standard error says which queue found
// no printer and why: stopped, or unknown to the server.
TEST_F(CupsPrinting, QueueThatWasStoppedOrGoneIsNamedAtTheEnd) {
  struct Case {
    const char* name;
    const char* refuse;  // a command that stops the queue, or null
    const char* printer;
    const char* line;
  };
  const Case cases[] = {
      {"Stopped", "cupsdisable raw", "cups:raw",
       "gav: no printer was ready for F2: CUPS queue raw was stopped (see man gav)\n"},
      {"Gone", nullptr, "cups:nosuch",
       "gav: no printer was ready for F2: the CUPS server had no queue nosuch (see man gav)\n"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // The second case needs no command, since its queue was never added; that raw is still stopped
    // from the first case does not affect it.
    if (row.refuse != nullptr) {
      ASSERT_EQ(cupsd_.Run(row.refuse), 0);
    }
    PtyOptions options = Gav({{"GAV_PRINTER", row.printer}});
    // Standard error is caught apart from the terminal, so it can be compared as a whole: any
    // further text fails the test.
    options.capture_stderr = true;
    PtySession session(options);
    ASSERT_TRUE(WaitUntilReading(session));
    session.Send(kF2);
    // A second refused key, of another mode: the expected line names F2 alone, so the first
    // refusal is reported, and only once.
    session.Send(kF1);
    ASSERT_TRUE(WaitForSize(Here("speaker.wav"), kWavHeader + 2 * kOneAlert, 10s));
    Leave(session);
    EXPECT_EQ(session.Stderr(), row.line);
  }
}

TEST_F(CupsPrinting, StatusSettingOverridesTheQueue) {
  // The queue is left enabled and would take a job, so an alert here can come only from the status
  // in the setting.
  PtySession session(Gav({{"GAV_PRINTER", "cups:raw"}, {"GAV_PRINTER_STATUS", "28"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  session.Send(kF2);
  ASSERT_TRUE(WaitForSize(Here("speaker.wav"), kWavHeader + kOneAlert, 10s));
  session.Pump(200ms);
  Leave(session);
  ExpectOneAlert(Wav());
  EXPECT_EQ(cupsd_.JobCount(), 0) << "the ready queue gets no job";
}

TEST_F(CupsPrinting, DaemonThatAnswersNothingReadsAsNotReadyWithinTheLimit) {
  PtySession session(Gav({{"GAV_PRINTER", "cups:raw"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  // Frozen only after gav waits for a key, so the time measured is that of the readiness query and
  // not of the start.
  cupsd_.Freeze();
  const auto pressed = Clock::now();
  session.Send(kF2);
  // The 8 s only keep the test from hanging; the limit that counts is the 5 s checked below.
  ASSERT_TRUE(WaitForSize(Here("speaker.wav"), kWavHeader + kOneAlert, 8s));
  const auto waited = Clock::now() - pressed;
  EXPECT_LT(waited, 5s) << "the request limit is about 2 s";
  ExpectOneAlert(Wav());
  Leave(session);

  // Told the printer is ready, gav tries to make the job, gives up on it
  // within the limit and goes on viewing.
  for (const char* format : {"escp", "page"}) {
    SCOPED_TRACE(format);
    PtySession ready(Gav({{"GAV_PRINTER", "cups:raw"},
                          {"GAV_PRINTER_STATUS", "90"},
                          {"GAV_PRINTER_FORMAT", format}}));
    ASSERT_TRUE(WaitUntilReading(ready));
    const auto started = Clock::now();
    ready.Send(kF2);
    ready.Pump(100ms);
    // The keys that leave gav are read only after it has given up the job, so the time up to the
    // exit includes the whole attempt.
    Leave(ready);
    EXPECT_LT(Clock::now() - started, 6s);
  }
  // The daemon must run again before it is asked for its job count, since a frozen one would not
  // answer.
  cupsd_.Thaw();
  EXPECT_EQ(cupsd_.JobCount(), 0);
}

TEST_F(CupsPrinting, DaemonKilledBetweenTwoCopiesReadsAsNotReady) {
  PtySession session(Gav({{"GAV_PRINTER", "cups:raw"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  // The first copy shows that queue and settings work, so the refusal that follows is due to the
  // killed daemon.
  ASSERT_NO_FATAL_FAILURE(PrintJob(session, kF1, 1));
  cupsd_.Kill();
  const auto pressed = Clock::now();
  session.Send(kF1);
  ASSERT_TRUE(WaitForSize(Here("speaker.wav"), kWavHeader + kOneAlert, 8s));
  EXPECT_LT(Clock::now() - pressed, 5s);
  ExpectOneAlert(Wav());
  Leave(session);
}

TEST_F(CupsPrinting, JobWhoseDataTheServerStopsTakingIsGivenUp) {
  // The page (megabytes) is far more than the sockets hold: gav's writes stall.
  StallingRelay relay(Here("relay.sock"), Here("cups.sock"), 64 * 1024);
  ASSERT_TRUE(relay.Listening());
  PtyOptions options = Gav({{"GAV_PRINTER", "cups:page"}, {"GAV_PRINTER_FORMAT", "page"}});
  // Gav() has already filled in the daemon's own address. Replacing the value in place leaves one
  // CUPS_SERVER entry, and gav reaches the daemon only through the relay.
  for (auto& [name, value] : options.environment)
    if (name == "CUPS_SERVER") value = Here("relay.sock");
  PtySession session(options);
  ASSERT_TRUE(WaitUntilReading(session));
  const auto pressed = Clock::now();
  session.Send(kF1);
  session.Pump(200ms);
  // Typed while the write is stalled. Esc is no viewing key, so once the hard copy is given up it
  // ends the viewing and the menu appears; the time until the menu thus measures the stall.
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitFor(kMenuLine, 30s)) << Printable(session.Output());
  const auto waited = Clock::now() - pressed;
  session.Send("Q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);

  EXPECT_TRUE(relay.Stalled());
  EXPECT_GE(waited, 9s) << "given up after the stall limit of 10 s, not before";
  EXPECT_LT(waited, 20s);
  EXPECT_EQ(FileSize(Here("speaker.wav")), kWavHeader) << "the queue was ready: no alert";
  EXPECT_EQ(FileSize(page_device_), 0u) << "a job given up prints nothing";
  // Cancelled, not left waiting for data as job-incoming.
  std::string waiting;
  cupsd_.Run("lpstat -W not-completed -o", &waiting);
  EXPECT_EQ(waiting, "") << "a job given up stays on the server";
  std::string ended;
  cupsd_.Run("lpstat -W completed -o", &ended);
  // The space after the number keeps page-10 from matching. A cancelled job is listed among the
  // completed ones, so the job was really made and then ended.
  EXPECT_NE(ended.find("page-1 "), std::string::npos) << ended;
}

TEST_F(CupsPrinting, CupsAloneIsTheDefaultDestination) {
  {
    std::string listing;
    cupsd_.Run("lpstat -d", &listing);
    // Checks the starting point: with a default already set, the alert expected below would not
    // come.
    ASSERT_NE(listing.find("no system default"), std::string::npos) << listing;
    // No default destination: not ready.
    PtySession session(Gav({{"GAV_PRINTER", "cups:"}}));
    ASSERT_TRUE(WaitUntilReading(session));
    session.Send(kF2);
    ASSERT_TRUE(WaitForSize(Here("speaker.wav"), kWavHeader + kOneAlert, 8s));
    session.Pump(200ms);
    ExpectOneAlert(Wav());
    Leave(session);
    EXPECT_EQ(cupsd_.JobCount(), 0);
  }
  // The first session has ended with its block, so this change is seen by a new run of gav.
  ASSERT_EQ(cupsd_.Run("lpadmin -d raw"), 0);
  PtySession session(Gav({{"GAV_PRINTER", "cups:"}}));
  ASSERT_TRUE(WaitUntilReading(session));
  // Job 1, because the refused key of the first session made none.
  ASSERT_NO_FATAL_FAILURE(PrintJob(session, kF2, 1));
  Leave(session);
  EXPECT_TRUE(SameStream(ToolStream(2), ReadBytes(raw_device_)));
}

TEST_F(CupsPrinting, GavtoolPrintSendsTheStreamOrThePageToAQueue) {
  std::string command = GavtoolPath() + " print --mode 3 --printer cups:raw " + Here("PICTURE.PIC");
  std::string output;
  ASSERT_EQ(cupsd_.Run(command, &output), 0) << output;
  ASSERT_TRUE(cupsd_.WaitForCompleted(1));
  EXPECT_TRUE(SameStream(ToolStream(3), ReadBytes(raw_device_)));

  command =
      GavtoolPath() + " print --mode 2 --printer cups:page --format page " + Here("PICTURE.PIC");
  ASSERT_EQ(cupsd_.Run(command, &output), 0) << output;
  ASSERT_TRUE(cupsd_.WaitForCompleted(2));
  GreyPages printed;
  // Checks only that the job is well-formed raster; the pixels are compared with the preview in
  // the page-queue tests.
  EXPECT_TRUE(DecodePwgRaster(cupsd_.Document(2), printed));

  ASSERT_EQ(cupsd_.Run("cupsdisable raw"), 0);
  command = GavtoolPath() + " print --mode 1 --printer cups:raw " + Here("PICTURE.PIC");
  EXPECT_EQ(cupsd_.Run(command, &output), 1);
  EXPECT_NE(output.find("queue raw is not ready"), std::string::npos) << output;
  // Still the two jobs printed above: the refused command must end with code 1 before it makes a
  // third.
  EXPECT_EQ(cupsd_.JobCount(), 2);
}

// Each reason a queue is not ready has its own words: a missing queue is not
// a paused one, and neither is a server that cannot be reached.
TEST_F(CupsPrinting, GavtoolPrintSaysWhyAQueueIsNotReady) {
  // -E makes the new queue enabled and accepting, so the one command that follows is the only
  // reason it is not ready. Its device is /dev/null because nothing is to be printed.
  ASSERT_EQ(cupsd_.Run("lpadmin -p stopped -E -v file:///dev/null -m raw"), 0);
  ASSERT_EQ(cupsd_.Run("cupsdisable stopped"), 0);
  ASSERT_EQ(cupsd_.Run("lpadmin -p rejecting -E -v file:///dev/null -m raw"), 0);
  ASSERT_EQ(cupsd_.Run("cupsreject rejecting"), 0);
  struct NotReady {
    const char* name;
    // Put in front of the command for the shell, so it holds for that one command; the value ends
    // in a space to separate the two.
    std::string environment;  // before the command
    const char* printer;
    const char* line;
  };
  const NotReady kNotReady[] = {
      {"QueueThatDoesNotExist", "", "cups:nosuch",
       "gavtool: print: queue nosuch is not ready (status 08h): the CUPS server has no such "
       "queue\n"},
      {"StoppedQueue", "", "cups:stopped",
       "gavtool: print: queue stopped is not ready (status 08h): the queue is stopped\n"},
      {"RejectingQueue", "", "cups:rejecting",
       "gavtool: print: queue rejecting is not ready (status 08h): the queue is not accepting "
       "jobs\n"},
      {"ServerThatCannotBeReached", "CUPS_SERVER=" + Here("nobody.sock") + " ", "cups:raw",
       "gavtool: print: queue raw is not ready (status 08h): the CUPS server cannot be reached "
       "or does not answer\n"},
      {"NoDefaultDestination", "", "cups:",
       "gavtool: print: the default destination is not ready (status 08h): there is no default "
       "destination\n"},
  };
  for (const NotReady& row : kNotReady) {
    SCOPED_TRACE(row.name);
    std::string output;
    EXPECT_EQ(cupsd_.Run(row.environment + GavtoolPath() + " print --mode 1 --printer " +
                             row.printer + " " + Here("PICTURE.PIC"),
                         &output),
              1);
    // The whole output is compared, so each case must give its own reason and nothing else.
    EXPECT_EQ(output, row.line);
  }
  EXPECT_EQ(cupsd_.JobCount(), 0);
}

}  // namespace
}  // namespace gav::testing
