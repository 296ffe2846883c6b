// Where gav works when a launcher, not a shell, started it.
//
// A file manager or a desktop launcher (gtk-launch, xdg-open) starts gav in a
// folder of its own, often the home folder, with the picture's whole path as
// the argument. The file menu works in the current directory: D with an
// empty answer lists it, and A with a bare name opens from it. So when gav
// has no terminal and its argument is a path with a folder, gav makes that
// folder its current directory and opens the picture there by its name, as
// if it had been started there.
//
// Only a path that names something other than a directory moves gav; with
// any other argument it stays where it was started and takes the argument as
// given, so a picture that cannot be opened gives the run-time error report
// it gives without the move. Before the move, the paths the settings hold
// (the record folder, the printer file, the sound file, the driver folders)
// are made absolute, so they still name what they named where gav was
// started.
//
// With a terminal nothing moves: the user chose the folder gav runs in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wiring/linux/settings.h"

namespace gav {

// A path cut before its last name; `folder` is "/" for a name at the top.
struct FolderAndName {
  std::string folder;
  std::string name;
  bool operator==(const FolderAndName&) const = default;
};

// The folder and the name of a path whose last name follows a slash or a
// backslash; nullopt for a bare name and for a path that ends in a separator.
std::optional<FolderAndName> SplitFolderAndName(std::string_view path);

// A relative `path` joined to the absolute `folder`; an absolute or empty
// path as it stands.
std::string AnchoredPath(std::string_view path, std::string_view folder);

// Makes every path that `settings` holds absolute against `folder`.
void AnchorSettingPaths(Settings& settings, std::string_view folder);

// For a run without a terminal: moves into the picture's folder when
// `argument` names a picture in one (see above), and returns the argument
// the run takes, the picture's name alone after a move.
std::string EnterPictureFolder(std::string_view argument, Settings& settings);

}  // namespace gav
