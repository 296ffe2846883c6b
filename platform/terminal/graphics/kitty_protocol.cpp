/*
 * Asks a terminal whether it knows the kitty graphics protocol, recognises the answer and builds
 * the object that draws with it. The id sent by KittyQuestion is the one KittyOffered looks for in
 * the replies. Each frame, bitmap or grey, is then encoded under one fixed image id, the same one
 * Leave deletes.
 */
#include "platform/terminal/graphics/kitty_protocol.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/terminal/graphics/image_protocol.h"
#include "platform/terminal/key_decoder.h"

namespace gav {
namespace {

class KittyProtocol : public ImageProtocol {
 public:
  explicit KittyProtocol(PngEncoder png) : png_(std::move(png)) {}
  int SpareRows() const override { return 0; }
  // The protocol has no way to ask one.
  std::optional<CellSize> LargestImage() const override { return std::nullopt; }
  std::string Encode(const Bitmap& bitmap) override {
    return EncodeKitty(bitmap, kKittyImageId, png_);
  }
  std::string Encode(const GreyImage& image) override {
    return EncodeKitty(image, kKittyImageId, png_);
  }
  std::string Leave() const override { return DeleteKittyImage(kKittyImageId); }

 private:
  PngEncoder png_;
};

// Whether the keys before the reply's ';' hold i=kKittyQueryId and the
// message after it begins with OK.
bool AnsweredOk(std::string_view reply) {
  const std::size_t semicolon = reply.find(';');
  if (semicolon == std::string_view::npos) return false;
  // Skips the three bytes ESC _ G that open a graphics reply.
  const std::string_view keys = reply.substr(3, semicolon - 3);
  const std::string_view message = reply.substr(semicolon + 1);
  const std::string our_id = "i=" + std::to_string(kKittyQueryId);
  bool ours = false;
  std::size_t start = 0;
  while (start <= keys.size()) {
    // The last key has no comma after it: min turns npos into the end of the keys, and the next
    // start then lies past it and ends the loop.
    const std::size_t end = std::min(keys.find(',', start), keys.size());
    // Keys are compared whole, so i=310 does not pass for i=31.
    if (keys.substr(start, end - start) == our_id) ours = true;
    start = end + 1;
  }
  return ours && message.substr(0, 2) == "OK";
}

}  // namespace

std::string KittyQuestion(const TerminalEnvironment& environment) {
  if (environment.inside_tmux || environment.term == "linux") return {};
  // AAAA is base64 for three bytes, the one 24-bit pixel that s=1, v=1 and f=24 announce.
  return "\033_Gi=" + std::to_string(kKittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
}

bool KittyOffered(const std::vector<std::string>& replies) {
  return std::any_of(replies.begin(), replies.end(), [](const std::string& reply) {
    return IsGraphicsReply(reply) && AnsweredOk(reply);
  });
}

std::unique_ptr<TerminalProtocol> MakeKittyProtocol(const ProtocolContext& context) {
  return std::make_unique<KittyProtocol>(context.png);
}

}  // namespace gav
