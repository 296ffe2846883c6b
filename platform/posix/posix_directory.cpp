/*
 * Walks one directory stream at a time and turns the entries that pass a name pattern and an
 * attribute mask into DOS-style search records. FindFirst drops the previous search, stores the
 * pattern, mask and directory in the object, opens the stream and takes its first result from
 * FindNext. FindNext resumes from the stream's position, so it depends on the state FindFirst
 * left. The stream pointer is null whenever no search is open.
 */
#include "platform/posix/posix_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <limits>

#include "platform/posix/posix_files.h"

namespace gav {
namespace {

// One half (base or extension) of a name against the same half of a pattern.
bool MatchesHalf(std::string_view name, std::string_view pattern) {
  std::size_t position = 0;
  for (const char wanted : pattern) {
    if (wanted == '*') return true;
    if (position == name.size()) {
      // An ended name is padded with blanks on DOS, which only "?" matches.
      if (wanted != '?') return false;
      continue;
    }
    if (wanted != '?' && FoldCase(wanted) != FoldCase(name[position])) return false;
    ++position;
  }
  // Leftover name characters fail the match: without a "*", the pattern has to cover the whole
  // half.
  return position == name.size();
}

struct Halves {
  std::string_view base;
  std::string_view extension;
};

Halves SplitAtLastDot(std::string_view text) {
  const std::size_t dot = text.rfind('.');
  // Without a dot the extension is empty, so "*" finds README but not FACE.PIC, while "*.*" finds
  // both.
  if (dot == std::string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

bool HasDrivePrefix(std::string_view pattern) {
  return pattern.size() >= 2 && pattern[1] == ':' &&
         ((pattern[0] >= 'A' && pattern[0] <= 'Z') || (pattern[0] >= 'a' && pattern[0] <= 'z'));
}

// The packed DOS time (low word) and date (high word); dates before 1980
// become its first second, the earliest a DOS directory can hold.
std::uint32_t DosTimeAndDate(std::time_t seconds) {
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
    return std::uint32_t{(0U << 9 | 1U << 5 | 1U)} << 16;
  }
  // The year field has seven bits counted from 1980, so later years stay at 2107 instead of
  // spilling out of the date word.
  const unsigned year = std::min(static_cast<unsigned>(local.tm_year - 80), 127U);
  const unsigned date = year << 9 | static_cast<unsigned>(local.tm_mon + 1) << 5 |
                        static_cast<unsigned>(local.tm_mday);
  // Seconds are stored in units of two to fit five bits. 12 March 1995, 14:30:10 packs to date
  // 1E6Ch and time 73C5h, giving 1E6C73C5h.
  const unsigned time = static_cast<unsigned>(local.tm_hour) << 11 |
                        static_cast<unsigned>(local.tm_min) << 5 |
                        static_cast<unsigned>(local.tm_sec / 2);
  return std::uint32_t{date} << 16 | (time & 0xFFFF);
}

std::uint8_t Attributes(std::string_view name, const struct stat* status) {
  std::uint8_t attributes = 0;
  if (!name.empty() && name.front() == '.' && name != "." && name != "..") {
    attributes |= kAttributeHidden;
  }
  if (status == nullptr) return attributes | kAttributeArchive;  // a dangling link
  if (S_ISDIR(status->st_mode)) {
    attributes |= kAttributeDirectory;
  } else if (S_ISREG(status->st_mode)) {
    attributes |= kAttributeArchive;
  } else {
    attributes |= kAttributeSystem;
  }
  // Read-only means that no write bit is set for owner, group or others, not that this process
  // lacks access.
  if ((status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttributeReadOnly;
  return attributes;
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return false;  // a path alone names no entry to find
  const Halves name_halves = SplitAtLastDot(name);
  const Halves pattern_halves = SplitAtLastDot(pattern);
  return MatchesHalf(name_halves.base, pattern_halves.base) &&
         MatchesHalf(name_halves.extension, pattern_halves.extension);
}

PosixDirectorySearch::~PosixDirectorySearch() {
  EndSearch();
}

void PosixDirectorySearch::EndSearch() {
  if (stream_ != nullptr) ::closedir(stream_);
  stream_ = nullptr;
}

bool PosixDirectorySearch::FindFirst(std::string_view pattern, std::uint8_t attribute_mask,
                                     SearchRecord& record) {
  // Closing first means that a rejected pattern also leaves no older search for FindNext to
  // continue.
  EndSearch();
  if (HasDrivePrefix(pattern)) return false;
  const std::size_t separator = pattern.find_last_of("\\/");
  // The separator stays in the directory part, so "\*.pic" searches the root while "*.pic", with
  // an empty part, searches the current directory.
  const std::string_view directory_part =
      separator == std::string_view::npos ? std::string_view{} : pattern.substr(0, separator + 1);
  name_pattern_ = std::string(pattern.substr(directory_part.size()));
  attribute_mask_ = attribute_mask;
  directory_ = ResolveDosPath(directory_part);
  if (directory_.empty()) directory_ = "./";
  if (directory_.back() != '/') directory_ += '/';
  // A failed open leaves a null stream, which FindNext reports as nothing found.
  stream_ = ::opendir(directory_.c_str());
  return FindNext(record);
}

bool PosixDirectorySearch::FindNext(SearchRecord& record) {
  if (stream_ == nullptr) return false;
  while (const dirent* entry = ::readdir(stream_)) {
    const std::string_view name = entry->d_name;
    if (!MatchesDosPattern(name, name_pattern_)) continue;
    struct stat status {};
    // stat follows links, so a link to a directory is filtered and reported as a directory.
    const bool have_status = ::stat((directory_ + entry->d_name).c_str(), &status) == 0;
    const std::uint8_t attributes = Attributes(name, have_status ? &status : nullptr);
    if ((attributes & kAttributeDirectory) && !(attribute_mask_ & kAttributeDirectory)) continue;
    if ((attributes & kAttributeHidden) && !(attribute_mask_ & kAttributeHidden)) continue;
    if ((attributes & kAttributeSystem) && !(attribute_mask_ & kAttributeSystem)) continue;
    record.attribute = attributes;
    record.time_and_date = have_status ? DosTimeAndDate(status.st_mtime) : 0;
    // Sizes beyond 32 bits are held at FFFFFFFFh; a plain cast would report a 5 GiB file as 1 GiB.
    record.size = have_status && !S_ISDIR(status.st_mode)
                      ? static_cast<std::uint32_t>(
                            std::min<std::uintmax_t>(static_cast<std::uintmax_t>(status.st_size),
                                                     std::numeric_limits<std::uint32_t>::max()))
                      : 0;
    // The name is copied because the entry's storage may be reused by the next readdir or freed by
    // closedir.
    record.name = std::string(name);
    return true;
  }
  EndSearch();
  return false;
}

}  // namespace gav
