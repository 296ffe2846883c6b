// How a name from outside looks in a message: the bytes a terminal would
// obey are shown as \xHH, everything else as it is.
#include "platform/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gav {
namespace {

struct EscapeCase {
  const char* name;
  // A std::string and not a char pointer, so the NUL row keeps all three of its bytes.
  std::string text;
  std::string shown;
};

class EscapedText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedText, ShowsTerminalControlsAsHexEscapes) {
  EXPECT_EQ(EscapeControlBytes(GetParam().text), GetParam().shown);
}

// The C1 rows mark both edges of the range: C2 80 and C2 9F are U+0080 and U+009F, escaped byte by
// byte, while C2 A0 is U+00A0 and stays. Bytes that form no valid UTF-8 character are escaped too,
// such as a C3 with nothing after it. A backslash is not doubled, so the shown text is for reading
// and cannot always be turned back into its bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedText,
    ::testing::Values(EscapeCase{"PlainNameKept", "PHOTO.PIC", "PHOTO.PIC"},
                      EscapeCase{"EmptyStaysEmpty", "", ""},
                      EscapeCase{"EscapeSequence", "\x1b[2J", "\\x1b[2J"},
                      EscapeCase{"NulByte", std::string("a\0b", 3), "a\\x00b"},
                      EscapeCase{"LineEndAndTab", "a\n\tb", "a\\x0a\\x09b"},
                      EscapeCase{"DeleteByte", "\x7f", "\\x7f"},
                      EscapeCase{"FirstC1ControlInUtf8", "\xc2\x80", "\\xc2\\x80"},
                      EscapeCase{"LastC1ControlInUtf8", "\xc2\x9f", "\\xc2\\x9f"},
                      EscapeCase{"NoBreakSpaceAfterTheC1RangeKept", "\xc2\xa0", "\xc2\xa0"},
                      EscapeCase{"LoneContinuationByte", "\x9b", "\\x9b"},
                      EscapeCase{"CharacterCutShortAtTheEnd", "ab\xc3", "ab\\xc3"},
                      EscapeCase{"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
                      EscapeCase{"AccentedLetterKept", "caf\xc3\xa9", "caf\xc3\xa9"},
                      EscapeCase{"FourByteCharacterKept", "\xf0\x9f\x93\xb7", "\xf0\x9f\x93\xb7"},
                      EscapeCase{"BackslashKept", "a\\x1b", "a\\x1b"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace gav
