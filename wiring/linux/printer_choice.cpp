#include "wiring/linux/printer_choice.h"

#include <string_view>
#include <utility>

#include "paper/rendered_page.h"
#include "platform/cups/cups_printer.h"
#include "platform/posix/file_printer.h"

namespace gav {
namespace {

struct TroubleWords {
  QueueTrouble trouble;
  std::string_view text;  // "@" stands for the queue's name
};

// What a queue that was not ready was, said at the end of the run.
constexpr TroubleWords kTroubleWords[] = {
    {QueueTrouble::kNoServer, "the CUPS server for @ could not be reached or did not answer"},
    {QueueTrouble::kNoDestination, "there was no default CUPS destination"},
    {QueueTrouble::kNoSuchQueue, "the CUPS server had no queue @"},
    {QueueTrouble::kStopped, "CUPS queue @ was stopped"},
    {QueueTrouble::kNotAccepting, "CUPS queue @ was not accepting jobs"},
    {QueueTrouble::kOther, "CUPS queue @ was in a state that takes no jobs"},
};

std::optional<std::string> QueueTroubleWords(QueueTrouble trouble, const std::string& queue) {
  for (const TroubleWords& row : kTroubleWords) {
    if (row.trouble != trouble) continue;
    std::string words(row.text);
    if (const auto at = words.find('@'); at != std::string::npos)
      words.replace(at, 1, queue.empty() ? "the default destination" : queue);
    return words;
  }
  return std::nullopt;
}

}  // namespace

MadePrinter MakePrinter(const PrinterSetting& setting) {
  if (!setting.queue) {
    const bool named = setting.path.has_value();
    return {std::make_unique<FilePrinter>(setting.path, setting.status), [] { return false; },
            [] { return QueueTrouble::kNone; },
            [named]() -> std::optional<std::string> {
              if (named) return std::nullopt;
              return std::string();
            }};
  }
  CupsPrinterOptions options;
  options.queue = *setting.queue;
  options.format = setting.format;
  options.status = setting.status;
  options.renderer = paper::RenderPage;
  auto queue = std::make_unique<CupsPrinter>(std::move(options));
  const CupsPrinter* cups = queue.get();
  return {std::move(queue), [cups] { return cups->LostData(); }, [cups] { return cups->Trouble(); },
          [cups, name = *setting.queue] { return QueueTroubleWords(cups->Trouble(), name); }};
}

}  // namespace gav
