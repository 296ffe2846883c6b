// The way a photo is meant to be seen, from the Orientation entry (0112h)
// of the Exif block a camera or phone writes into a JPEG's APP1 segment.
//
// A phone stores the sensor's rows as they came and says in this entry how
// to turn them; without it a portrait photo imports lying on its side. Only
// the few bytes of that one entry of IFD0 are read, here, rather than
// through an Exif library: the JPEG's segments up to its first scan, the
// TIFF header of the Exif block and IFD0's entries, each offset checked
// against the bytes there are. It does not read any other Exif entry, nor
// turn the image (oriented_rows.h does).
#pragma once

#include <cstdint>
#include <span>

namespace gav::tool {

// The orientation 1 to 8 the JPEG's Exif block states; 1 (as stored) where
// there is none, or it is damaged or says something else.
int JpegExifOrientation(std::span<const std::uint8_t> jpeg);

}  // namespace gav::tool
