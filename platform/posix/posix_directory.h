// The DOS directory search over a Linux directory.
//
// A pattern is a directory part and a name pattern, split at its last "\" or
// "/"; backslashes in the directory part are separators, and a directory
// missing under its exact name is found under a name that differs only in
// letter case, as a load finds it. A pattern that begins with a drive prefix
// ("C:") finds nothing: drives have no meaning here.
//
// Names match in the DOS way, ignoring ASCII letter case. Name and pattern
// are each split at their last dot into a base and an extension, and each
// half is matched on its own:
//   ?   any one character, or nothing once the name's half has ended
//   *   the rest of the half, whatever it holds
// so "*.PIC" matches FACE.PIC, face.pic, my.photo.pic and .x.pic, but
// neither face.pict nor face.pic.bak. Names are not cut to 8.3 first. An
// empty name pattern (a pattern ending in a separator) matches nothing.
//
// The attribute mask works as on DOS: directories (10h) and hidden names
// (02h, a leading dot here) are found only when the mask asks for them;
// sockets, FIFOs and devices count as system entries (04h). Entries come in
// the order readdir yields them, "." and ".." included, nothing sorted. A
// search that finds nothing leaves the record untouched.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/directory.h"

namespace gav {

// DOS attribute bits of a directory entry.
inline constexpr std::uint8_t kAttributeReadOnly = 0x01;
inline constexpr std::uint8_t kAttributeHidden = 0x02;
inline constexpr std::uint8_t kAttributeSystem = 0x04;
inline constexpr std::uint8_t kAttributeDirectory = 0x10;
inline constexpr std::uint8_t kAttributeArchive = 0x20;

// True when a Linux name matches a DOS name pattern (rules above).
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

class PosixDirectorySearch : public DirectorySearch {
 public:
  PosixDirectorySearch() = default;
  PosixDirectorySearch(const PosixDirectorySearch&) = delete;
  PosixDirectorySearch& operator=(const PosixDirectorySearch&) = delete;
  ~PosixDirectorySearch() override;

  bool FindFirst(std::string_view pattern, std::uint8_t attribute_mask,
                 SearchRecord& record) override;
  bool FindNext(SearchRecord& record) override;

 private:
  void EndSearch();

  DIR* stream_ = nullptr;
  std::string directory_;  // the Linux directory being searched, ending in "/"
  std::string name_pattern_;
  std::uint8_t attribute_mask_ = 0;
};

}  // namespace gav
