// The first bytes of the image files a user is likely to hand to gav or
// gavtool by mistake for a .PIC picture or a printer stream: PNG, JPEG, GIF,
// BMP, TIFF, WebP and PDF. One table for both programs: gavtool's import
// reads most of these kinds by them, its preview and thumbnail refuse them,
// and gav says after the run that a file it loaded looks like one.
//
// It only recognises: it decodes nothing. Every mark holds a byte with a
// nibble of 8 or more, which a well-formed picture (each nibble's fourth bit
// clear) never has, so no well-formed picture is taken for an image; a file
// gav loads as a picture is still loaded whatever it begins with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace gav {

enum class ImageKind { kPng, kJpeg, kGif, kBmp, kTiff, kWebp, kPdf };

// Bytes a file kind has at an offset.
struct ImageMark {
  std::size_t offset;
  std::string_view bytes;
};

struct ImageSignature {
  ImageMark mark;
  ImageKind kind;
  std::string_view what;  // "a JPEG image": how a message names the kind
  ImageMark also = {};    // a second mark the kind needs (none when empty)
};

using namespace std::string_view_literals;
inline constexpr ImageSignature kImageSignatures[] = {
    {{0, "\x89PNG\r\n\x1A\n"sv}, ImageKind::kPng, "a PNG image"},
    {{0, "\xFF\xD8\xFF"sv}, ImageKind::kJpeg, "a JPEG image"},
    {{0, "GIF87a"sv}, ImageKind::kGif, "a GIF image"},
    {{0, "GIF89a"sv}, ImageKind::kGif, "a GIF image"},
    {{0, "BM"sv}, ImageKind::kBmp, "a BMP image"},
    {{0, "II*\0"sv}, ImageKind::kTiff, "a TIFF image"},
    {{0, "MM\0*"sv}, ImageKind::kTiff, "a TIFF image"},
    {{0, "II+\0"sv}, ImageKind::kTiff, "a TIFF image"},
    {{0, "MM\0+"sv}, ImageKind::kTiff, "a TIFF image"},
    {{0, "RIFF"sv}, ImageKind::kWebp, "a WebP image", {8, "WEBP"sv}},
    {{0, "%PDF-"sv}, ImageKind::kPdf, "a PDF document"},
};

// Enough of a file's start for every mark.
inline constexpr std::size_t kImageSignatureBytes = 12;

constexpr bool MarkFits(const ImageMark& mark) {
  return mark.offset + mark.bytes.size() <= kImageSignatureBytes;
}
static_assert([] {
  for (const ImageSignature& row : kImageSignatures)
    if (!MarkFits(row.mark) || !MarkFits(row.also)) return false;
  return true;
}());

constexpr bool HasFourthBit(std::string_view bytes) {
  for (const char byte : bytes)
    if ((static_cast<unsigned char>(byte) & 0x88) != 0) return true;
  return false;
}
static_assert([] {
  for (const ImageSignature& row : kImageSignatures)
    if (!HasFourthBit(row.mark.bytes)) return false;
  return true;
}());

// An empty mark (a row's unused second one) is always held; memcmp is never
// handed its null pointer.
inline bool HoldsMark(std::span<const std::uint8_t> bytes, const ImageMark& mark) {
  if (mark.bytes.empty()) return true;
  return bytes.size() >= mark.offset + mark.bytes.size() &&
         std::memcmp(bytes.data() + mark.offset, mark.bytes.data(), mark.bytes.size()) == 0;
}

// The row whose marks a file's first bytes hold, or null.
inline const ImageSignature* FindImageSignature(std::span<const std::uint8_t> start) {
  for (const ImageSignature& row : kImageSignatures)
    if (HoldsMark(start, row.mark) && HoldsMark(start, row.also)) return &row;
  return nullptr;
}

}  // namespace gav
