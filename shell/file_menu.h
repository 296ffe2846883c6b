// The file menu after each viewing, and its Directory choice.
//
//   Another file / Directory / Quit       one key, upper-cased into Key
//   File name : NAME                      A: FileName := NAME
//   Picture file drive or path : PATH     D: PathPrefix := PATH (+ "\")
//   (empty line)
//      FACE.PIC       HOUSE.PIC           the "*.PIC" entries, 16 columns each
//   Select one : NAME                     FileName := PathPrefix + NAME
//
// Nothing typed is checked: a wrong name shows only when it is loaded. The
// menu key is read once; an extended key gives 0, which ends the program,
// and its scan code is left unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "shell/globals.h"

namespace gav {

inline constexpr std::string_view kMenuLine = "Another file / Directory / Quit ";
inline constexpr std::string_view kFileNamePrompt = "File name : ";
inline constexpr std::string_view kDirectoryPrompt = "Picture file drive or path : ";
inline constexpr std::string_view kSelectPrompt = "Select one : ";
inline constexpr std::string_view kPicturePattern = "*.PIC";
inline constexpr std::uint8_t kListingAttributes = 0x3F;  // every attribute bit
inline constexpr std::size_t kListingField = 16;
inline constexpr std::uint8_t kAnotherFile = 'A';
inline constexpr std::uint8_t kDirectory = 'D';

// Leaves the upper-cased choice in Key; for A and D sets FileName.
void RunFileMenu(Globals& globals, Devices devices);

// The Directory choice alone, from its prompt to FileName := PathPrefix + selection.
void DirectoryChoice(Globals& globals, Devices devices);

// The backslash rule: a non-empty answer not ending in ":" or "\" gets a "\".
std::string WithSeparator(std::string_view answer);

// Blanks in front of text up to `width` cells (as the console shows it: a wide
// character fills two, a combining mark none); a wider text gets none.
std::string RightAligned(std::string_view text, std::size_t width);

}  // namespace gav
