// gavtool as a user meets it: round trips, views, hard-copy streams, the
// printed page, and the command-line conventions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "paper/escp_preview.h"
#include "picture/picture.h"
#include "tests/hardcopy/golden_streams.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"
#include "tools/gavtool/print_stream.h"

namespace gav::testing {
namespace {

// Copies the packed bytes into a vector, the type that RunTool takes as standard input and that
// ReadBytes returns, so whole pictures can be compared with ==.
std::vector<std::uint8_t> Bytes(const Picture& picture) {
  return {picture.begin(), picture.end()};
}

// ---- export then import is the identity ----------------------------------

struct PictureCase {
  // Becomes both the test's name and part of its temporary folder's name, so it must be unique and
  // hold only letters, digits and underscores, as GoogleTest asks of parameter names.
  const char* name;
  Picture picture;
};

// Eight upright bands of 32 columns, black at the left to white at the right: column 100 gets 100
// / 32 = 3, column 255 gets 7.
Picture Ramp() {
  Picture picture{};
  for (int row = 0; row < 256; ++row)
    for (int column = 0; column < 256; ++column) SetGrade(picture, column, row, (column / 32) % 8);
  return picture;
}

// Takes the first kPictureBytes bytes of a file in the source tree's samples folder; anything
// after them is left out.
Picture Sample(const char* name) {
  Picture picture{};
  const std::vector<std::uint8_t> bytes =
      ReadBytes(std::filesystem::path(GAV_SOURCE_DIR) / "samples" / name);
  // The size check keeps copy_n from reading past the end of a shorter file; the picture then
  // stays all zero.
  if (bytes.size() >= kPictureBytes) std::copy_n(bytes.begin(), kPictureBytes, picture.begin());
  return picture;
}

const std::vector<PictureCase>& Pictures() {
  // Built on the first call, so the sample files are read then and not during the start-up of
  // globals, whose order between source files is not fixed. The high half of a byte is the left
  // pixel: 0x34 gives grade 3 in even columns and 4 in odd ones.
  static const std::vector<PictureCase> cases = {
      {"AllBlack", FilledPicture(0x00)},
      {"AllWhite", FilledPicture(0x77)},
      {"NeighbouringGradesAlternate", FilledPicture(0x34)},
      {"EveryGradeInBands", Ramp()},
      {"EveryGradeScattered", ScatteredPicture()},
      {"SampleScene", Sample("SCENE.PIC")},
      {"SampleRamp", Sample("RAMP.PIC")},
      {"SampleChart", Sample("CHART.PIC")},
  };
  return cases;
}

// The leading :: is needed: inside namespace gav, a plain testing would mean gav::testing and not
// GoogleTest's namespace.
class RoundTrip : public ::testing::TestWithParam<PictureCase> {};

// Import can run without options because export's default image is 256 x 256, which import copies
// pixel for pixel, and carries the grades' own greys, which dithering leaves as they are.
TEST_P(RoundTrip, ExportThenImportGivesTheSamePicture) {
  // The case's name in the folder's name keeps the files of different cases apart.
  const TempFolder folder{std::string("gavtool-round-trip-") + GetParam().name};
  WriteBytes(folder / "in.pic", Bytes(GetParam().picture));
  const ToolRun exported =
      RunTool({"export", (folder / "in.pic").string(), (folder / "out.png").string()});
  // An assertion, not an expectation: after a failed export there is no image for the import to
  // read, and its error would hide the first one.
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  const ToolRun imported =
      RunTool({"import", (folder / "out.png").string(), (folder / "back.pic").string()});
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(ReadBytes(folder / "back.pic"), Bytes(GetParam().picture));
}

// The same through pipes, and through a PGM.
TEST_P(RoundTrip, ThroughStandardStreamsAndPgm) {
  // The two dashes stand for standard input and standard output. Import then has no file name to
  // go by and must tell the format from the bytes alone.
  const ToolRun exported =
      RunTool({"export", "--format", "pgm", "-", "-"}, Bytes(GetParam().picture));
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  const ToolRun imported = RunTool({"import", "-", "-"}, exported.out);
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  EXPECT_EQ(imported.out, Bytes(GetParam().picture));
}

// The generator names each instance after its case, such as
// Export/RoundTrip.ThroughStandardStreamsAndPgm/AllBlack, where GoogleTest would otherwise put a
// bare index.
INSTANTIATE_TEST_SUITE_P(Export, RoundTrip, ::testing::ValuesIn(Pictures()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- export ---------------------------------------------------------------

GreyPixels Export(const Picture& picture, const std::vector<std::string>& options) {
  // The caller's options land between the fixed format and the two file operands: {"--view",
  // "full"} runs export --format pgm --view full - -.
  std::vector<std::string> arguments{"export", "--format", "pgm"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {"-", "-"});
  const ToolRun run = RunTool(arguments, Bytes(picture));
  // EXPECT because ASSERT returns without a value and so does not compile in a function that
  // returns one; ParsePgm runs even after a failure.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ParsePgm(run.out);
}

TEST(ExportPicture, GradesAsGreyLevels) {
  Picture picture{};
  for (int grade = 0; grade < 8; ++grade) SetGrade(picture, grade, 0, grade);
  const GreyPixels image = Export(picture, {});
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 256);
  // 255 x grade / 7, rounded to the nearest whole: grade 3 is 109.3, so 109, and grade 4 is 145.7,
  // so 146.
  const int expected[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  for (int grade = 0; grade < 8; ++grade) EXPECT_EQ(image.At(grade, 0), expected[grade]);
}

// Only the low three bits of a half byte are the grade: Fh is 1111, so 7 and white; 8h is 1000, so
// 0 and black. The high half must come out as the left pixel.
TEST(ExportPicture, FourthBitIgnored) {
  const GreyPixels image = Export(FilledPicture(0xF8), {});
  EXPECT_EQ(image.At(0, 0), 255);
  EXPECT_EQ(image.At(1, 0), 0);
}

// An all-white picture in the full view: lines 3k + 2 are never drawn, so
// they stay dark; every other line is lit from dot 0 to dot 719.
TEST(ExportView, FullViewSquareDots) {
  // The 348 lines are 116 groups of three with two lit in each, 232 lit lines in all, one for each
  // row gav shows.
  const GreyPixels image = Export(FilledPicture(0x77), {"--view", "full", "--square-dots"});
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 348);
  for (int line : {0, 1, 3, 4, 345, 346}) {
    EXPECT_EQ(image.At(0, line), 255) << line;
    EXPECT_EQ(image.At(719, line), 255) << line;
  }
  for (int line : {2, 5, 344, 347}) EXPECT_EQ(image.At(360, line), 0) << line;
}

// 4:3: 540 rows, row r showing the line under its centre, (r + 1/2) 348 / 540:
// rows 3 and 4 both line 2 (dark), row 2 line 1 and row 5 line 3 (lit); rows
// 538 and 539 line 347 (dark), row 537 line 346 (lit).
TEST(ExportView, FullViewMonitorShape) {
  const GreyPixels image = Export(FilledPicture(0x77), {"--view", "full"});
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 540);
  for (const auto& [row, grey] :
       {std::pair{2, 255}, {3, 0}, {4, 0}, {5, 255}, {537, 255}, {538, 0}, {539, 0}})
    EXPECT_EQ(image.At(10, row), grey) << row;
}

// Bytes 70h in the window view: even lines F0h (dots 0-3 lit of each 8),
// odd lines E0h (dots 0-2 lit).
TEST(ExportView, WindowViewCells) {
  // Each byte, two pixels, takes eight dots here, so the 720 dots across show 180 pixels of a row.
  const GreyPixels image = Export(FilledPicture(0x70), {"--view", "window:60,58", "--square-dots"});
  ASSERT_EQ(image.height, 348);
  for (int x = 0; x < 8; ++x) {
    // Dots 712 to 719 are the last byte of a line, and 346 and 347 the last even and odd line, so
    // the bottom right corner has to be drawn too.
    EXPECT_EQ(image.At(712 + x, 346), x < 4 ? 255 : 0) << x;
    EXPECT_EQ(image.At(712 + x, 347), x < 3 ? 255 : 0) << x;
  }
}

// ---- print ----------------------------------------------------------------

Picture ColumnZero() {
  // White but for column 0, which steps through the eight grades every eight rows. The golden
  // stream belongs to exactly this picture, so a change here needs a new kColumnZeroFirstMode3.
  Picture picture = FilledPicture(0x77);
  for (int row = 0; row < 256; ++row) SetGrade(picture, 0, row, row % 8);
  return picture;
}

Picture SinglePixel() {
  Picture picture = FilledPicture(0x77);
  // Column 5 is odd, so the grade goes into the low half of byte 2, which becomes 73h.
  // kSinglePixelMode2 is the stream of this one pixel on white.
  SetGrade(picture, 5, 0, 3);
  return picture;
}

TEST(Print, FirstModeThreeCopyMatchesGolden) {
  const TempFolder folder{"gavtool-print-golden"};
  WriteBytes(folder / "column.pic", Bytes(ColumnZero()));
  // This run names files on both sides and gives the mode as a separate word; the mode 2 test
  // below covers --mode=2, standard input, and the stream on standard output when there is no -o.
  const ToolRun run = RunTool({"print", (folder / "column.pic").string(), "--mode", "3", "-o",
                               (folder / "out.escp").string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::uint8_t> expected(std::begin(kColumnZeroFirstMode3),
                                           std::end(kColumnZeroFirstMode3));
  EXPECT_EQ(ReadBytes(folder / "out.escp"), expected);
}

TEST(Print, ModeTwoToStandardOutputMatchesGolden) {
  const ToolRun run = RunTool({"print", "--mode=2", "-"}, Bytes(SinglePixel()));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::uint8_t> expected(std::begin(kSinglePixelMode2),
                                           std::end(kSinglePixelMode2));
  EXPECT_EQ(run.out, expected);
}

// Stream lengths of uniform pictures, worked out by hand from the band layout of each mode.
TEST(Print, UniformPictureLengths) {
  // Only the sizes are compared, so a wrong byte that keeps the length goes unnoticed here; the
  // golden tests above compare contents. The white rows, 121 and 63 bytes, show how little a
  // picture without ink may take.
  const struct {
    const char* name;
    std::uint8_t byte;
    const char* mode;
    std::size_t length;
  } rows[] = {
      {"BlackModeOne", 0x00, "1", 112061},   {"GradeSixModeOne", 0x66, "1", 111829},
      {"GradeTwoModeTwo", 0x22, "2", 55975}, {"WhiteModeTwo", 0x77, "2", 121},
      {"BlackModeThree", 0x00, "3", 14099},  {"WhiteModeThree", 0x77, "3", 63},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ToolRun run = RunTool({"print", "--mode", row.mode, "-"}, Bytes(FilledPicture(row.byte)));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out.size(), row.length);
  }
}

// ---- preview of print's stream ------------------------------------------

class DotSet : public paper::DotSink {
 public:
  // A set forgets order and repeats: the head may pass in any order, and a dot struck twice at one
  // place counts once.
  void Dot(paper::PrintedDot dot) override { dots.insert({dot.across, dot.down}); }
  std::set<std::pair<int, int>> dots;
};

// A white picture with grade-6 pixels far apart. In mode 1 grade 6 prints
// one dot, the upper dot of its second print column: pixel (c, r) lies in
// band r / 2 (11/216 inch each) on pin 2 (r % 2) + 1, so at 1/720 inch
// across 6 (4c + 1) and 1/216 inch down 11 (r / 2) + 6 (r % 2).
const std::vector<std::pair<int, int>> kGradeSixPixels = {
    {0, 0}, {10, 1}, {239, 5}, {77, 230}, {120, 231}};

Picture GradeSixPicture() {
  Picture picture = FilledPicture(0x77);
  // The chosen pixels reach the edges of the 240 x 232 printed area, column 239 and row 231, and
  // take both even and odd rows, so each pin of a band's pair is used.
  for (const auto& [column, row] : kGradeSixPixels) SetGrade(picture, column, row, 6);
  return picture;
}

// Pixel (10, 1) gives across 6 x 41 = 246 and down 0 + 6 = 6; pixel (120, 231) gives across 6 x
// 481 = 2886 and down 11 x 115 + 6 = 1271.
std::set<std::pair<int, int>> ExpectedDots() {
  std::set<std::pair<int, int>> dots;
  for (const auto& [column, row] : kGradeSixPixels)
    dots.insert({6 * (4 * column + 1), 11 * (row / 2) + 6 * (row % 2)});
  return dots;
}

TEST(PreviewOfPrint, DotsExactlyWhereTheBandsPutThem) {
  // Calls the stream maker directly and not through the program, so a failure here lies in the
  // stream or its interpreter and not in the command line.
  const std::vector<std::uint8_t> stream = tool::PrintStream(GradeSixPicture(), 1);
  DotSet printed;
  const auto warnings = paper::InterpretEscp(stream, printed).warnings;
  EXPECT_TRUE(warnings.empty());
  // Equality of the sets catches stray dots as well as missing ones.
  EXPECT_EQ(printed.dots, ExpectedDots());
}

// The same on the drawn page, at 360 dpi: a dot's centre is at
// (90 + across / 2 + 2.5, down * 5 / 3 + 2.5) pixels; it is inked there and
// nowhere farther than its radius (2.5 pixels) plus one pixel from a centre.
TEST(PreviewOfPrint, PageInkedOnlyAtTheDots) {
  const ToolRun printed = RunTool({"print", "--mode", "1", "-"}, Bytes(GradeSixPicture()));
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const ToolRun preview =
      RunTool({"preview", "--dpi", "360", "--format", "pgm", "-", "-"}, printed.out);
  ASSERT_EQ(preview.exit_code, 0) << preview.err;
  // Exit code 0 is not enough: preview also exits 0 after skipping commands, and only its warnings
  // tell.
  EXPECT_EQ(preview.err, "");
  const GreyPixels page = ParsePgm(preview.out);
  // A page of 8.5 x 11 inches at 360 dpi: 8.5 x 360 = 3060 and 11 x 360 = 3960.
  ASSERT_EQ(page.width, 3060);
  ASSERT_EQ(page.height, 3960);
  std::vector<std::pair<double, double>> centres;
  for (const auto& [across, down] : ExpectedDots()) {
    // At 360 dpi, 1/720 inch is half a pixel and 1/216 inch is 5/3 of one; 90 pixels are the
    // quarter-inch margin. Dot (246, 6) has its centre at 90 + 123 + 2.5 = 215.5 across and 10 +
    // 2.5 = 12.5 down, so pixel (215, 12) must be black.
    const double x = 90 + across / 2.0 + 2.5;
    const double y = down * 5.0 / 3.0 + 2.5;
    centres.push_back({x, y});
    EXPECT_EQ(page.At(static_cast<int>(x), static_cast<int>(y)), 0) << x << "," << y;
  }
  int inked = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      // Anything short of pure white counts as ink, the grey edge of a dot included.
      if (page.At(x, y) == 255) continue;
      ++inked;
      bool near = false;
      // Distances run from the pixel's middle, hence the 0.5, and are compared squared: 3.5 is the
      // radius 2.5 plus the one pixel allowed.
      for (const auto& [cx, cy] : centres)
        near = near ||
               ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= 3.5 * 3.5);
      EXPECT_TRUE(near) << x << "," << y;
    }
  // A disc of radius 2.5 covers about 19.6 pixels, so 12 for each of the five dots leaves room for
  // edges but fails dots shrunk to a few pixels.
  EXPECT_GE(inked, 5 * 12);
}

TEST(Preview, WarningsNameFileCommandAndOffset) {
  const TempFolder folder{"gavtool-preview-warn"};
  // The carriage return at offset 0 is accepted silently. ESC J with its argument fills offsets 1
  // to 3. ESC L at offset 4 announces 9 + 256 x 0 data bytes, and only FFh follows.
  WriteBytes(folder / "odd.escp", {0x0D, 0x1B, 'J', 24, 0x1B, 'L', 9, 0, 0xFF});
  const ToolRun run =
      RunTool({"preview", (folder / "odd.escp").string(), (folder / "page.png").string()});
  // A flawed stream is still drawn: the warnings change neither the exit code nor the writing of
  // the page.
  EXPECT_EQ(run.exit_code, 0);
  const std::string name = (folder / "odd.escp").string();
  EXPECT_EQ(run.err, "gavtool: preview: " + name + ": offset 1 (1h): skipped ESC J (3 bytes)\n" +
                         "gavtool: preview: " + name +
                         ": offset 4 (4h): the stream ends inside ESC L after 1 of 9 data bytes\n");
  EXPECT_TRUE(std::filesystem::exists(folder / "page.png"));
  const ToolRun quiet = RunTool(
      {"preview", "--quiet", (folder / "odd.escp").string(), (folder / "quiet.png").string()});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
}

// ---- conventions ------------------------------------------------------------

TEST(Conventions, HelpAndVersion) {
  for (const char* command : {"import", "export", "print", "preview", "thumbnail", "keys"}) {
    SCOPED_TRACE(command);
    const ToolRun run = RunTool({command, "--help"});
    EXPECT_EQ(run.exit_code, 0);
    const std::string out(run.out.begin(), run.out.end());
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the usage line.
    EXPECT_EQ(out.rfind(std::string("Usage: gavtool ") + command, 0), 0u) << out;
  }
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(std::string(version.out.begin(), version.out.end()).rfind("gavtool ", 0), 0u);
}

TEST(Conventions, WrongCommandLinesExitTwo) {
  // Each message is a fragment that standard error must contain, so the wording around it may
  // change freely.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
  } rows[] = {
      {"NoCommand", {}, "Usage: gavtool"},
      {"UnknownCommand", {"convert"}, "unknown command convert"},
      {"UnknownOption", {"export", "--shiny", "a", "b"}, "unknown option --shiny"},
      {"MissingFile", {"import", "a.png"}, "expected IMAGE and OUT.PIC"},
      {"ModeMissing", {"print", "a.pic"}, "--mode"},
      {"ModeOutOfRange", {"print", "--mode", "4", "a.pic"}, "--mode must be"},
      {"PrinterNotAQueue",
       {"print", "--mode", "1", "--printer", "/dev/lp0", "a.pic"},
       "--printer must name a CUPS queue"},
      {"PrinterQueueWithBlank",
       {"print", "--mode", "1", "--printer", "cups:my printer", "a.pic"},
       "--printer: a queue name is up to 127 printable characters"},
      {"PrinterQueueWithSlash",
       {"print", "--mode", "1", "--printer", "cups:lq/draft", "a.pic"},
       "--printer: a queue name"},
      {"PrinterAndOutput",
       {"print", "--mode", "1", "--printer", "cups:lq", "-o", "x", "a.pic"},
       "exclude each other"},
      {"FormatUnknown",
       {"print", "--mode", "1", "--printer", "cups:lq", "--format", "pdf", "a"},
       "--format must be escp or page, not pdf"},
      {"FormatWithoutPrinter",
       {"print", "--mode", "1", "--format", "page", "a.pic"},
       "--format goes with --printer"},
      {"WindowOriginPastItsRange", {"export", "--view", "window:78,0", "a", "b"}, "X must be"},
      {"ViewUnknown",
       {"export", "--view", "side", "a", "b"},
       "--view must be picture, full or window:X,Y, not side"},
      {"ViewWindowWithoutItsComma",
       {"export", "--view", "window:3", "a", "b"},
       "--view must be picture, full or window:X,Y, not window:3"},
      {"AreaUnknown",
       {"import", "--area", "middle", "a", "b"},
       "gavtool: import: --area must be shown or all, not middle (see gavtool import --help)"},
      {"AreaWordsAreLowerCase", {"import", "--area", "Shown", "a", "b"}, "not Shown"},
      {"DitherUnknown",
       {"import", "--dither", "ordered", "a", "b"},
       "--dither must be none or floyd-steinberg, not ordered"},
      {"DpiOutOfRange", {"preview", "--dpi", "9000", "a", "b"}, "--dpi must be"},
      {"OptionValueMissing", {"import", "a", "b", "--area"}, "needs a value"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ToolRun run = RunTool(row.arguments);
    // Exit code 2 is kept for wrong command lines; trouble with files gives 1, as the tests below
    // expect. The test makes none of the files named, so the arguments must be judged before an
    // input is opened.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
  }
}

TEST(Conventions, ShortPictureIsAClearError) {
  const TempFolder folder{"gavtool-short-picture"};
  // One byte short of 256 x 256 / 2 = 32768, two pixels to a byte.
  WriteBytes(folder / "short.pic", std::vector<std::uint8_t>(32767, 0x11));
  const ToolRun run =
      RunTool({"export", (folder / "short.pic").string(), (folder / "out.png").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: export: " + (folder / "short.pic").string() +
                         ": not a picture: 32767 bytes, a .PIC file holds 32768\n");
  // The input must be checked before the output is created, or a failed export would leave an
  // empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
}

TEST(Conventions, MissingInputNamed) {
  const ToolRun run = RunTool({"preview", "/nonexistent/stream.escp", "/tmp/never.png"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: preview: /nonexistent/stream.escp: No such file or directory\n");
}

// The output names the input through another link: refused, input intact.
TEST(Conventions, NeverOverwritesTheInput) {
  const TempFolder folder{"gavtool-same-file"};
  WriteBytes(folder / "in.pic", Bytes(Ramp()));
  // A hard link is the same file under a second name, so comparing the two paths as text would not
  // notice it.
  std::filesystem::create_hard_link(folder / "in.pic", folder / "alias.png");
  const ToolRun exported =
      RunTool({"export", (folder / "in.pic").string(), (folder / "alias.png").string()});
  EXPECT_EQ(exported.exit_code, 1);
  EXPECT_NE(exported.err.find("is the input file"), std::string::npos) << exported.err;
  const ToolRun imported =
      RunTool({"import", (folder / "in.pic").string(), (folder / "in.pic").string()});
  EXPECT_EQ(imported.exit_code, 1);
  const ToolRun printed = RunTool({"print", "--mode", "1", (folder / "in.pic").string(), "-o",
                                   (folder / "alias.png").string()});
  EXPECT_EQ(printed.exit_code, 1);
  // Checked after all three commands, so a single one that opened its output for writing too early
  // would show here.
  EXPECT_EQ(ReadBytes(folder / "in.pic"), Bytes(Ramp()));
}

// The picture itself is valid, so the output is all that can fail. The message must name the path;
// the reason after the colon is left open.
TEST(Conventions, OutputIntoMissingFolderFails) {
  const ToolRun run = RunTool({"print", "--mode", "1", "-", "-o", "/nonexistent/dir/out.escp"},
                              Bytes(FilledPicture(0x77)));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("/nonexistent/dir/out.escp: "), std::string::npos) << run.err;
}

}  // namespace
}  // namespace gav::testing
