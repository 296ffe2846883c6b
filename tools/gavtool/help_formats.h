// The lists of image formats in gavtool's help texts, made from the names of
// the formats it reads (ReadFormatNames, image_codec.h), so a help never
// names fewer or other formats than import reads.
//
// A help text holds a mark where a list goes: kFormatFamilies for "PNG, ...,
// WebP or netpbm", kFormatKinds for "PNG, ..., WebP, PBM, PGM, PPM or PAM"
// (a family's kinds in its place). The lines from the mark's to the end of
// its paragraph, or of its command's entry, are wrapped again at the width
// the mark's row gives, so the help keeps its shape when a list grows.
#pragma once

#include <string>
#include <string_view>

namespace gav::tool {

inline constexpr std::string_view kFormatFamilies = "{format families}";
inline constexpr std::string_view kFormatKinds = "{format kinds}";

// `help` with each mark replaced by its list.
std::string WithFormatLists(std::string_view help);

}  // namespace gav::tool
