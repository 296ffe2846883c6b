/*
 * Turns a printer stream into encoded page images in a single pass. PreviewFile wraps the input in
 * a FileStream and turns away a file that starts like an image. It then has paper::PreviewSheets
 * pull bytes from that stream and hand drawn sheets to EncodedPages, which encodes them straight
 * into the result.
 */
#include "tools/gavtool/preview_pages.h"

#include <span>
#include <string>

#include "platform/image_signatures.h"
#include "tools/gavtool/byte_reader.h"

namespace gav::tool {
namespace {

// The printer reads the file through this; a failure names the file.
class FileStream : public paper::StreamSource {
 public:
  FileStream(ByteReader& file, std::string name) : file_(file), name_(std::move(name)) {}
  std::size_t Read(std::uint8_t* out, std::size_t count) override {
    try {
      return file_.Read(out, count);
    } catch (const ToolError& error) {
      throw ToolError(name_ + ": " + error.what());
    }
  }

  // An image handed over for a printer stream would print pages of noise.
  void RefuseImage() {
    std::span<const std::uint8_t> start;
    try {
      start = file_.Ahead(kImageSignatureBytes);
    } catch (const ToolError& error) {
      throw ToolError(name_ + ": " + error.what());
    }
    if (const ImageSignature* image = FindImageSignature(start))
      throw ToolError(name_ + ": " + std::string(image->what) +
                      ", not a printer stream: preview reads what gavtool print writes");
  }

 private:
  ByteReader& file_;
  std::string name_;
};

class EncodedPages : public paper::SheetSink {
 public:
  EncodedPages(ImageFormat format, std::vector<std::vector<std::uint8_t>>& pages)
      : format_(format), pages_(pages) {}
  void Sheet(int, GreyImage sheet) override {
    try {
      pages_.push_back(EncodeImage(sheet, format_));
    } catch (const ToolError& error) {
      // EncodingError is itself a ToolError, so a caller that treats the two differently has to
      // catch this one first.
      throw EncodingError(error.what());
    }
  }

 private:
  ImageFormat format_;
  std::vector<std::vector<std::uint8_t>>& pages_;
};

}  // namespace

PreviewedPages PreviewFile(const std::string& path, int dpi, int only_page, ImageFormat format) {
  FileSource file(path);  // its errors name the file
  ByteReader reader(file);
  FileStream stream(reader, path == kStandardStream ? "standard input" : path);
  // Done before anything is read, while the reader still stands at the start of the file, where a
  // signature is.
  stream.RefuseImage();
  PreviewedPages previewed;
  // pages keeps a reference to previewed.encoded, so previewed is declared first and outlives it.
  EncodedPages pages(format, previewed.encoded);
  previewed.printed = paper::PreviewSheets(stream, dpi, paper::SheetChoice{only_page}, pages);
  return previewed;
}

}  // namespace gav::tool
