// The decoders behind DecodeImage, one file for each format, and what they
// share: the grey of a sample and the way a failure is worded.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/gavtool/byte_reader.h"
#include "tools/gavtool/image_codec.h"

namespace gav::tool {

inline constexpr float kRedWeight = 0.299F;
inline constexpr float kGreenWeight = 0.587F;
inline constexpr float kBlueWeight = 0.114F;

inline float Luma(float red, float green, float blue) {
  return kRedWeight * red + kGreenWeight * green + kBlueWeight * blue;
}

// Grey seen through alpha (0 transparent to 1 opaque) over the background.
inline float OverBackground(float grey, float alpha, float background) {
  return background + alpha * (grey - background);
}

// Turns one row of samples (8 or 16 bits, big-endian) with 1 to 4 channels
// into grey: 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha. `scale`
// takes a sample to 0..255.
void GreyFromSamples(const std::uint8_t* samples, int width, int channels, int bytes_per_sample,
                     float scale, float background, float* grey);

// "not a readable JPEG image: problem", as a ToolError.
[[noreturn]] void FailDecoding(const std::string& format, const std::string& problem);

// Whether a decoder holds the whole image at once (then kMaxWholePixels bounds it)
// or hands it on row by row (kMaxImagePixels bounds every image).
enum class Holding { kByRows, kWhole };

// What is wrong with an image of this size for a decoder that holds it so:
// a side of 0 or longer than kMaxImageSide, or more pixels than the limits
// (the message names the size and the limit); empty when nothing is.
std::string ImageSizeProblem(long long width, long long height, Holding holding);

// Throws the problem, if any, as FailDecoding does.
void CheckImageSize(const std::string& format, long long width, long long height, Holding holding);

// Each decoder reads its image from the reader, from the image's first byte.
using Decoder = void (*)(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);

void DecodePng(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);
void DecodeJpeg(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);
void DecodeGif(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);
void DecodeTiff(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);
void DecodeWebp(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);
void DecodeBmp(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);
// Reads only as the rows are needed: one row of samples is all it holds.
void DecodeNetpbm(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options);

}  // namespace gav::tool
