/*
 * Finds out whether a terminal draws sixel images and how large they may be, and builds the object
 * that encodes pages for it. Both facts are read from the same list of replies, the offer from the
 * device attributes and the limit from a report of its own. MakeSixelProtocol combines them into
 * the limit that the object keeps and hands to the frame code through LargestImage.
 */
#include "platform/terminal/graphics/sixel_protocol.h"

#include <charconv>
#include <string_view>

#include "platform/terminal/graphics/image_protocol.h"
#include "platform/terminal/key_decoder.h"

namespace gav {
namespace {

// Larger than any screen: a claim beyond it is no limit worth keeping to.
constexpr int kLargestToldLimit = 100000;

class SixelProtocol : public ImageProtocol {
 public:
  explicit SixelProtocol(std::optional<CellSize> largest) : largest_(largest) {}
  int SpareRows() const override { return 1; }
  std::optional<CellSize> LargestImage() const override { return largest_; }
  std::string Encode(const Bitmap& bitmap) override { return encoder_.Encode(bitmap); }
  std::string Encode(const GreyImage& image) override { return encoder_.Encode(image); }
  std::string Leave() const override { return {}; }

 private:
  std::optional<CellSize> largest_;
  SixelEncoder encoder_;
};

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number: an empty one, trailing characters or a value too large for
  // int give nullopt. A minus sign is accepted, so ReadLimit checks the range itself.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// ESC [ ? 2 ; 0 ; W ; H S: the geometry read without error.
std::optional<CellSize> ReadLimit(std::string_view reply) {
  // Device attributes open with the same three bytes but end in c; the final S tells the two
  // apart.
  if (reply.size() < 4 || reply.substr(0, 3) != "\033[?" || reply.back() != 'S') return {};
  const std::vector<std::string_view> parameters = DeviceAttributeParameters(reply);
  if (parameters.size() != 4 || parameters[0] != "2" || parameters[1] != "0") return {};
  const std::optional<int> width = Number(parameters[2]);
  const std::optional<int> height = Number(parameters[3]);
  // A size out of range counts as not told, which lets MakeSixelProtocol fall back to
  // kUntoldSixelLimit.
  if (!width || !height || *width <= 0 || *height <= 0 || *width > kLargestToldLimit ||
      *height > kLargestToldLimit)
    return {};
  return CellSize{*width, *height};
}

}  // namespace

std::string SixelQuestion(const TerminalEnvironment&) {
  return std::string(kSixelLimitQuestion);
}

bool SixelOffered(const std::vector<std::string>& replies) {
  for (const std::string& reply : replies) {
    if (!IsDeviceAttributes(reply)) continue;
    for (std::string_view parameter : DeviceAttributeParameters(reply)) {
      if (parameter == "4") return true;
    }
  }
  return false;
}

std::optional<CellSize> SixelLimitTold(const std::vector<std::string>& replies) {
  std::optional<CellSize> told;
  for (const std::string& reply : replies) {
    // A later reply that is no valid limit leaves an earlier one standing.
    if (const std::optional<CellSize> limit = ReadLimit(reply)) told = limit;
  }
  return told;
}

std::unique_ptr<TerminalProtocol> MakeSixelProtocol(const ProtocolContext& context) {
  std::optional<CellSize> largest = SixelLimitTold(context.replies);
  // With neither a limit nor an offer, largest stays empty and Frame does not reduce the image.
  if (!largest && SixelOffered(context.replies)) largest = kUntoldSixelLimit;
  return std::make_unique<SixelProtocol>(largest);
}

}  // namespace gav
