// netpbm P1 to P7, read from a stream as the rows are needed: one row of
// samples is all that is ever held.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/gavtool/image_decoders.h"

namespace gav::tool {
namespace {

// Decodes one image in a single forward pass, never looking further ahead than the next byte. P1
// to P6 are handled in Decode, P7 in DecodePam, and both fill grey_ once per row and pass it on.
// The next row overwrites grey_, so a sink must copy what it wants to keep.
class NetpbmReader {
 public:
  NetpbmReader(ByteReader& in, float background) : in_(in), background_(background) {}

  void Decode(GreyRowSink& sink) {
    // The P is passed over; the digit after it chooses the format.
    in_.Get();
    const char kind = static_cast<char>(in_.Get());
    if (kind == '7') return DecodePam(sink);
    const int width = HeaderNumber("width");
    const int height = HeaderNumber("height");
    CheckImageSize("netpbm", width, height, Holding::kByRows);
    const bool bitmap = kind == '1' || kind == '4';
    // A bitmap's header has no maxval: asking for one would eat into its pixels.
    const int maxval = bitmap ? 1 : HeaderNumber("maxval");
    if (maxval < 1 || maxval > 65535)
      Fail("maxval " + std::to_string(maxval) + " is not 1 to 65535");
    const int channels = (kind == '3' || kind == '6') ? 3 : 1;
    // Kinds 1 to 3 hold their samples as text, 4 to 6 as raw bytes.
    const bool plain = kind <= '3';
    // One whitespace byte ends the header of a raw image.
    if (!plain && !IsSpace(in_.Get())) Fail("the header is truncated");
    grey_.resize(static_cast<std::size_t>(width));
    sink.Begin(width, height);
    for (int y = 0; y < height; ++y) {
      if (bitmap) {
        plain ? PlainBitmapRow(width, y, height) : RawBitmapRow(width, y, height);
      } else if (plain) {
        PlainRow(width, channels, maxval, y, height);
      } else {
        RawRow(width, channels, maxval, y, height);
      }
      sink.Row(grey_);
    }
  }

 private:
  static bool IsSpace(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
  }

  [[noreturn]] static void Fail(const std::string& problem) { FailDecoding("netpbm", problem); }

  void SkipSpaceAndComments() {
    for (;;) {
      // A comment is dropped up to its line end, which the next round takes as space. At the end
      // of the stream Peek is negative, so the loop returns and the caller must notice the end.
      const int byte = in_.Peek();
      if (IsSpace(byte)) {
        in_.Get();
      } else if (byte == '#') {
        while (in_.Peek() >= 0 && in_.Peek() != '\n' && in_.Peek() != '\r') in_.Get();
      } else {
        return;
      }
    }
  }

  // A decimal number; long runs of digits are refused before they overflow.
  int HeaderNumber(const char* what) {
    SkipSpaceAndComments();
    if (in_.Peek() < 0) Fail(std::string("the header ends before the ") + what);
    if (in_.Peek() < '0' || in_.Peek() > '9') Fail(std::string("the ") + what + " is not a number");
    long value = 0;
    // The byte after the last digit stays unread, so that Decode can check the one whitespace byte
    // before raw samples.
    while (in_.Peek() >= '0' && in_.Peek() <= '9') {
      value = value * 10 + (in_.Get() - '0');
      // Tested after each digit: the value is at most 100000000 before a step and so at most
      // 1000000009 after it, which fits even a 32-bit long.
      if (value > 100000000) Fail(std::string("the ") + what + " is too large");
    }
    return static_cast<int>(value);
  }

  // Rows count from 0 in the code and from 1 in the message.
  [[noreturn]] static void Truncated(int row, int height) {
    Fail("the file is truncated in row " + std::to_string(row + 1) + " of " +
         std::to_string(height));
  }

  void RawBitmapRow(int width, int row, int height) {
    // Each row is padded to a whole byte: a width of 10 takes 2 bytes, and pixel 9 is bit 6 of the
    // second. A set bit is black.
    samples_.resize((static_cast<std::size_t>(width) + 7) / 8);
    if (!in_.ReadExact(samples_.data(), samples_.size())) Truncated(row, height);
    for (int x = 0; x < width; ++x)
      grey_[x] = ((samples_[x / 8] >> (7 - x % 8)) & 1) ? 0.0F : 255.0F;
  }

  void PlainBitmapRow(int width, int row, int height) {
    for (int x = 0; x < width; ++x) {
      SkipSpaceAndComments();
      // Takes a single digit, not a number, because pixels may stand unseparated: 0110 is four
      // pixels.
      const int digit = in_.Get();
      if (digit < 0) Truncated(row, height);
      if (digit != '0' && digit != '1') Fail("a PBM pixel is not 0 or 1");
      grey_[x] = digit == '1' ? 0.0F : 255.0F;
    }
  }

  void RawRow(int width, int channels, int maxval, int row, int height) {
    // A maxval above 255 needs two bytes for each sample.
    const int bytes_per_sample = maxval > 255 ? 2 : 1;
    samples_.resize(static_cast<std::size_t>(width) *
                    static_cast<std::size_t>(channels * bytes_per_sample));
    if (!in_.ReadExact(samples_.data(), samples_.size())) Truncated(row, height);
    GreyFromSamples(samples_.data(), width, channels, bytes_per_sample,
                    255.0F / static_cast<float>(maxval), background_, grey_.data());
  }

  void PlainRow(int width, int channels, int maxval, int row, int height) {
    // Maps maxval to 255: with a maxval of 15 the scale is 17, and a sample of 5 becomes 85.
    const float scale = 255.0F / static_cast<float>(maxval);
    for (int x = 0; x < width; ++x) {
      float sample[3] = {};
      for (int c = 0; c < channels; ++c) {
        SkipSpaceAndComments();
        // Tested here so that an early end is reported as a truncated row, not as HeaderNumber's
        // header that ends too soon.
        if (in_.Peek() < 0) Truncated(row, height);
        const int value = HeaderNumber("sample");
        if (value > maxval) Fail("a sample is larger than the maxval");
        sample[c] = static_cast<float>(value) * scale;
      }
      grey_[x] = channels == 1 ? sample[0] : Luma(sample[0], sample[1], sample[2]);
    }
  }

  // PAM: "WIDTH w", "HEIGHT h", "DEPTH d", "MAXVAL m", "TUPLTYPE t", "ENDHDR".
  // Depth 2 and 4 carry alpha.
  void DecodePam(GreyRowSink& sink) {
    // -1 marks a field not yet seen, which no HeaderNumber result can be. Fields may come in any
    // order, and a repeated one replaces the earlier value.
    int width = -1;
    int height = -1;
    int depth = -1;
    int maxval = -1;
    for (;;) {
      SkipSpaceAndComments();
      std::string word;
      // The limit of 16 bytes keeps an endless word from filling memory; a word cut there matches
      // no field and is refused.
      while (in_.Peek() >= 0 && !IsSpace(in_.Peek()) && word.size() < 16)
        word.push_back(static_cast<char>(in_.Get()));
      // Only the end of the stream leaves the word empty, since the skip before it stops at a byte
      // that is neither space nor a comment's start.
      if (word.empty()) Fail("the header ends before ENDHDR");
      if (word == "ENDHDR") break;
      if (word == "WIDTH") {
        width = HeaderNumber("width");
      } else if (word == "HEIGHT") {
        height = HeaderNumber("height");
      } else if (word == "DEPTH") {
        depth = HeaderNumber("depth");
      } else if (word == "MAXVAL") {
        maxval = HeaderNumber("maxval");
      } else if (word == "TUPLTYPE") {
        while (in_.Peek() >= 0 && in_.Peek() != '\n') in_.Get();
      } else {
        Fail("unknown header line " + word);
      }
    }
    // The newline after ENDHDR is still unread; taking exactly that byte leaves the stream at the
    // first sample.
    if (in_.Get() != '\n') Fail("the header is truncated");
    // Catches missing fields only: a depth or maxval of 0 passes here and is refused below.
    if (width < 0 || height < 0 || depth < 0 || maxval < 0) Fail("the header lacks a field");
    CheckImageSize("netpbm", width, height, Holding::kByRows);
    if (depth < 1 || depth > 4) Fail("depth " + std::to_string(depth) + " is not 1 to 4");
    if (maxval < 1 || maxval > 65535)
      Fail("maxval " + std::to_string(maxval) + " is not 1 to 65535");
    grey_.resize(static_cast<std::size_t>(width));
    sink.Begin(width, height);
    for (int y = 0; y < height; ++y) {
      // PAM samples are always raw, and the depth serves as the channel count.
      RawRow(width, depth, maxval, y, height);
      sink.Row(grey_);
    }
  }

  ByteReader& in_;
  float background_;
  // The undecoded bytes of one raw row; the plain formats leave it empty.
  std::vector<std::uint8_t> samples_;
  std::vector<float> grey_;
};

}  // namespace

// A file that fails midway has already given the sink Begin and the rows before the bad one.
void DecodeNetpbm(ByteReader& in, GreyRowSink& sink, const DecodeOptions& options) {
  NetpbmReader reader(in, options.background);
  reader.Decode(sink);
}

}  // namespace gav::tool
