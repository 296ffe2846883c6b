#include "platform/terminal/graphics/sixel_protocol.h"

#include <string_view>

#include "platform/terminal/graphics/image_protocol.h"
#include "platform/terminal/key_decoder.h"

namespace gav {
namespace {

class SixelProtocol : public ImageProtocol {
 public:
  int SpareRows() const override { return 1; }
  std::string Encode(const Bitmap& bitmap) override { return encoder_.Encode(bitmap); }
  std::string Encode(const GreyImage& image) override { return encoder_.Encode(image); }
  std::string Leave() const override { return {}; }

 private:
  SixelEncoder encoder_;
};

}  // namespace

bool SixelOffered(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    if (!IsDeviceAttributes(reply)) continue;
    for (std::string_view parameter : DeviceAttributeParameters(reply)) {
      if (parameter == "4") return true;
    }
  }
  return false;
}

std::unique_ptr<TerminalProtocol> MakeSixelProtocol(const ProtocolContext&) {
  return std::make_unique<SixelProtocol>();
}

}  // namespace gav
