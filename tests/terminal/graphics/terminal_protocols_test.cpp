// The list of terminal graphics protocols, walked row by row: the order of
// preference, each protocol's reading of the terminal's replies, what each
// adds to the one query and when, what a forced choice still asks, the rows
// an image leaves free, and what leaving the screen undoes.
#include "platform/terminal/graphics/terminal_protocols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/graphics/image_protocol.h"

namespace gav {
namespace {

constexpr std::string_view kScreen = "\033[16t\033[14t\033[c";
// XTSMGRAPHICS: read the sixel geometry.
constexpr std::string_view kSixelLimitQuestion = "\033[?2;1;0S";
// OSC 4: palette entry 255.
constexpr std::string_view kPaletteQuestion = "\033]4;255;?\033\\";
constexpr std::string_view kKittyQuestion = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kDeleteKittyImage = "\033_Ga=d,d=I,q=2,i=4751\033\\";

using Variables = std::map<std::string, std::string>;

Environment Lookup(const Variables& variables) {
  return [&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(TerminalProtocols, BestFirstWithSymbolsLast) {
  std::vector<TerminalGraphics> order;
  for (const ProtocolRow& protocol : kTerminalProtocols) order.push_back(protocol.graphics);
  EXPECT_EQ(order,
            (std::vector<TerminalGraphics>{TerminalGraphics::kSixel, TerminalGraphics::kKitty,
                                           TerminalGraphics::kSymbols}));
}

// ------------------------------------------------------------ detection

struct DetectionCase {
  const char* name;
  std::vector<std::string> replies;
  bool sixel;
  bool kitty;
  TerminalGraphics chosen;
};

const DetectionCase kDetectionCases[] = {
    {"FourAmongTheAttributes", {"\033[?62;4;22c"}, true, false, TerminalGraphics::kSixel},
    {"FourAsTheOnlyAttribute", {"\033[?4c"}, true, false, TerminalGraphics::kSixel},
    {"FourAsTheLastAttribute", {"\033[?1;2;4c"}, true, false, TerminalGraphics::kSixel},
    {"FortyTwoIsNotFour", {"\033[?62;42c"}, false, false, TerminalGraphics::kSymbols},
    {"FourteenIsNotFour", {"\033[?62;14c"}, false, false, TerminalGraphics::kSymbols},
    {"FourInATextAreaReportIsNotSixel",
     {"\033[4;600;800t", "\033[?62c"},
     false,
     false,
     TerminalGraphics::kSymbols},
    {"AttributesWithoutTheirFinalByte", {"\033[?62;4"}, false, false, TerminalGraphics::kSymbols},
    {"KittyAnsweredOk", {"\033_Gi=31;OK\033\\"}, false, true, TerminalGraphics::kKitty},
    {"KittyOkAmongOtherKeys", {"\033_Ga=q,i=31;OK\033\\"}, false, true, TerminalGraphics::kKitty},
    {"KittyError", {"\033_Gi=31;EINVAL:bad\033\\"}, false, false, TerminalGraphics::kSymbols},
    {"KittyOkForAnotherImage", {"\033_Gi=311;OK\033\\"}, false, false, TerminalGraphics::kSymbols},
    {"KittyOkWithoutItsTerminator", {"\033_Gi=31;OK"}, false, false, TerminalGraphics::kSymbols},
    {"KittyIdOnlyInTheMessage",
     {"\033_Ga=q;i=31 OK\033\\"},
     false,
     false,
     TerminalGraphics::kSymbols},
    {"SixelBeatsKitty",
     {"\033_Gi=31;OK\033\\", "\033[?62;4c"},
     true,
     true,
     TerminalGraphics::kSixel},
    {"Garbage",
     {"hello", "\033[?;;c", "\033_G;OK\033\\", "\033[6;x;yt"},
     false,
     false,
     TerminalGraphics::kSymbols},
    {"NoReplyAtAll", {}, false, false, TerminalGraphics::kSymbols},
};

class DetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionTest, EachProtocolReadsTheReplies) {
  const DetectionCase& row = GetParam();
  const std::map<TerminalGraphics, bool> expected = {{TerminalGraphics::kSixel, row.sixel},
                                                     {TerminalGraphics::kKitty, row.kitty},
                                                     {TerminalGraphics::kSymbols, true}};
  for (const ProtocolRow& protocol : kTerminalProtocols) {
    SCOPED_TRACE(static_cast<int>(protocol.graphics));
    EXPECT_EQ(protocol.offered(row.replies), expected.at(protocol.graphics));
  }
  EXPECT_EQ(ChooseProtocol(row.replies).graphics, row.chosen);
}

INSTANTIATE_TEST_SUITE_P(TerminalProtocols, DetectionTest, ::testing::ValuesIn(kDetectionCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// ------------------------------------------------------------ the query

struct QueryCase {
  const char* name;
  Variables variables;
  bool kitty_asked;
  bool palette_asked;
};

const QueryCase kQueryCases[] = {
    {"PlainTerminal", {{"TERM", "xterm-256color"}}, true, true},
    {"NothingSet", {}, true, true},
    {"InsideTmux", {{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,42,0"}}, false, true},
    {"TmuxSetButEmpty", {{"TERM", "xterm"}, {"TMUX", ""}}, true, true},
    {"LinuxConsole", {{"TERM", "linux"}}, false, false},
    {"LinuxInAnotherName", {{"TERM", "linux-16color"}}, true, true},
};

class QueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryTest, KittyAskedWhereItCanAnswer) {
  const QueryCase& row = GetParam();
  const TerminalEnvironment environment = ReadTerminalEnvironment(Lookup(row.variables));
  const std::string screen(kScreen);
  const std::string sixel(kSixelLimitQuestion);
  const std::string kitty = row.kitty_asked ? std::string(kKittyQuestion) : "";
  const std::string palette = row.palette_asked ? std::string(kPaletteQuestion) : "";
  EXPECT_EQ(GraphicsQuery(Asking::kEveryProtocol, environment), sixel + kitty + palette + screen);
  EXPECT_EQ(GraphicsQuery(Asking::kScreenOnly, environment), screen);
}

INSTANTIATE_TEST_SUITE_P(TerminalProtocols, QueryTest, ::testing::ValuesIn(kQueryCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(ReadTerminalEnvironment, TheValuesTheDisplayIsHanded) {
  const Variables variables = {{"TERM", "xterm-256color"},
                               {"COLORTERM", "truecolor"},
                               {"TMUX", "/tmp/tmux-0/default,42,0"},
                               {"HOME", "/home/u"},
                               {"TERMINFO_DIRS", "/a"}};
  const TerminalEnvironment environment = ReadTerminalEnvironment(Lookup(variables));
  EXPECT_EQ(environment.term, "xterm-256color");
  EXPECT_EQ(environment.colorterm, "truecolor");
  EXPECT_TRUE(environment.inside_tmux);
  EXPECT_EQ(environment.terminfo_folders,
            (std::vector<std::string>{"/home/u/.terminfo", "/a", "/etc/terminfo", "/lib/terminfo",
                                      "/usr/share/terminfo"}));

  const TerminalEnvironment unset = ReadTerminalEnvironment(Lookup({}));
  EXPECT_EQ(unset.term, "");
  EXPECT_EQ(unset.colorterm, "");
  EXPECT_FALSE(unset.inside_tmux);
}

// ------------------------------------------------------------ each protocol made

// A PNG encoder that keeps what it was given and answers "PNG" (UE5H in base64).
struct PngSeen {
  int width = 0;
  int height = 0;
  int bit_depth = 0;
};

struct MadeCase {
  const char* name;
  TerminalGraphics graphics;
  CellSizeNeed cell_size;
  int spare_rows;  // -1: not an image protocol
  std::string_view leave;
};

const MadeCase kMadeCases[] = {
    {"Sixel", TerminalGraphics::kSixel, CellSizeNeed::kExact, 1, ""},
    {"Kitty", TerminalGraphics::kKitty, CellSizeNeed::kExact, 0, kDeleteKittyImage},
    {"Symbols", TerminalGraphics::kSymbols, CellSizeNeed::kRough, -1, ""},
};

class ProtocolTest : public ::testing::Test {
 protected:
  std::unique_ptr<TerminalProtocol> Make(const ProtocolRow& protocol) {
    return protocol.make(ProtocolContext{environment_, answers_, replies_, png_, style_});
  }

  PngSeen seen_;
  TerminalEnvironment environment_{"xterm-256color", "", false, {}};
  TerminalAnswers answers_;
  std::vector<std::string> replies_;
  PngEncoder png_ = [this](const GreyRows& image) {
    seen_ = {image.width, image.height, image.bit_depth};
    return std::string("PNG");
  };
  SymbolStyle style_;
};

class MadeTest : public ProtocolTest, public ::testing::WithParamInterface<MadeCase> {};

TEST_P(MadeTest, ForcedChoiceRowsFreeAndLeaving) {
  const MadeCase& row = GetParam();
  const ProtocolRow& protocol = FindProtocol(row.graphics);
  EXPECT_EQ(protocol.graphics, row.graphics);
  EXPECT_EQ(protocol.cell_size, row.cell_size);
  const std::unique_ptr<TerminalProtocol> made = Make(protocol);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Leave(), row.leave);
  const auto* image = dynamic_cast<const ImageProtocol*>(made.get());
  EXPECT_EQ(image != nullptr ? image->SpareRows() : -1, row.spare_rows);
}

INSTANTIATE_TEST_SUITE_P(TerminalProtocols, MadeTest, ::testing::ValuesIn(kMadeCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// 80 x 25 cells of 10 x 20 pixels. The sixel keeps the last row free: 24 rows
// of 480 pixels, 640 wide, 64 columns centred from column 9. The kitty image
// takes all 25 rows: 500 pixels, 666 wide, 67 columns from column 7. Both
// shrink the 720 dots of a line, so both go in greys.
TEST_F(ProtocolTest, ImagesPlacedAboveTheRowsTheyLeaveFree) {
  const HerculesPage page{};
  const TerminalSize size{80, 25, 0, 0};
  const CellSize cell{10, 20};

  const std::string sixel = Make(kSixelProtocol)->Frame(page, size, cell);
  EXPECT_EQ(sixel.rfind("\033[1;9H\033Pq\"1;1;640;480", 0), 0u) << sixel.substr(0, 40);

  const std::string kitty = Make(kKittyProtocol)->Frame(page, size, cell);
  EXPECT_EQ(kitty, "\033[1;7H" + std::string(kDeleteKittyImage) +
                       "\033_Ga=T,f=100,q=2,C=1,i=4751,m=0;UE5H\033\\");
  EXPECT_EQ(seen_.width, 666);
  EXPECT_EQ(seen_.height, 500);
  EXPECT_EQ(seen_.bit_depth, 8);
}

// 100 x 40 cells of 10 x 20 pixels: 1000 x 750 fits either way, the dots
// grown, so the page goes as a bitmap; the kitty image, with every row to
// centre in, starts a row lower.
TEST_F(ProtocolTest, GrownPageGoesAsABitmap) {
  const HerculesPage page{};
  const TerminalSize size{100, 40, 0, 0};
  const CellSize cell{10, 20};
  EXPECT_EQ(Make(kSixelProtocol)->Frame(page, size, cell).rfind("\033[1;1H\033Pq\"1;1;1000;750", 0),
            0u);
  EXPECT_EQ(Make(kKittyProtocol)->Frame(page, size, cell).rfind("\033[2;1H", 0), 0u);
  EXPECT_EQ(seen_.width, 1000);
  EXPECT_EQ(seen_.height, 750);
  EXPECT_EQ(seen_.bit_depth, 1);
}

// The symbols take cells, not pixels: 80 x 25 cells of 10 x 20 give 666 x
// 500 pixels, 66 columns of all 25 rows, centred from column 8, one cursor
// move a row.
TEST_F(ProtocolTest, SymbolsPlacedRowByRow) {
  const std::string frame =
      Make(kSymbolsProtocol)->Frame(HerculesPage{}, TerminalSize{80, 25, 0, 0}, CellSize{10, 20});
  EXPECT_EQ(frame.rfind("\033[1;8H", 0), 0u);
  EXPECT_NE(frame.find("\033[25;8H"), std::string::npos);
  EXPECT_EQ(frame.find("\033[26;"), std::string::npos);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 'H'), 25);
}

// 200 x 60 cells of 6 x 13 pixels (xterm at 1204 x 784): the screen has room
// for 1022 x 767 above the last row (171 columns from column 15), beyond what
// a sixel terminal draws by default. The frame keeps to the limit the
// terminal tells, else to 1000 x 1000 for a terminal that offers sixel: 1000
// x 750 is 167 columns from 17 and 58 rows from row 1; 640 x 480 is 107
// columns from 47 and 37 rows of the 59 from row 12.
struct SixelLimitCase {
  const char* name;
  std::vector<std::string> replies;
  std::string_view frame_start;
};

const SixelLimitCase kSixelLimitCases[] = {
    {"ToldTheDefaultLimit",
     {"\033[?2;0;1000;1000S", "\033[?62;4c"},
     "\033[1;17H\033Pq\"1;1;1000;750"},
    {"ToldASmallerLimit", {"\033[?2;0;800;480S", "\033[?62;4c"}, "\033[12;47H\033Pq\"1;1;640;480"},
    {"ToldALargerLimit", {"\033[?2;0;4096;4096S", "\033[?62;4c"}, "\033[1;15H\033Pq\"1;1;1022;767"},
    {"NotToldKeepsToTheDefault", {"\033[?62;4c"}, "\033[1;17H\033Pq\"1;1;1000;750"},
    {"AnErrorTellsNothing", {"\033[?2;3;0S", "\033[?62;4c"}, "\033[1;17H\033Pq\"1;1;1000;750"},
    {"ForcedOnASilentTerminalHasNoLimit", {}, "\033[1;15H\033Pq\"1;1;1022;767"},
};

class SixelLimitTest : public ProtocolTest, public ::testing::WithParamInterface<SixelLimitCase> {};

TEST_P(SixelLimitTest, FrameNoLargerThanTheTerminalDraws) {
  replies_ = GetParam().replies;
  const std::string frame =
      Make(kSixelProtocol)->Frame(HerculesPage{}, TerminalSize{200, 60, 0, 0}, CellSize{6, 13});
  EXPECT_EQ(frame.rfind(GetParam().frame_start, 0), 0u) << frame.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(TerminalProtocols, SixelLimitTest, ::testing::ValuesIn(kSixelLimitCases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(ProtocolTest, NothingFitsNothingWritten) {
  const HerculesPage page{};
  const TerminalSize one_row{80, 1, 0, 0};
  EXPECT_EQ(Make(kSixelProtocol)->Frame(page, one_row, CellSize{10, 20}), "");
  const TerminalSize no_cells{0, 0, 0, 0};
  for (const ProtocolRow& protocol : kTerminalProtocols) {
    SCOPED_TRACE(static_cast<int>(protocol.graphics));
    EXPECT_EQ(Make(protocol)->Frame(page, no_cells, CellSize{10, 20}), "");
  }
}

}  // namespace
}  // namespace gav
