#include "platform/cups/cups_printer.h"

#include <cups/cups.h>
#include <cups/raster.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/cups/page_placement.h"
#include "platform/cups/queue_status.h"
#include "platform/pc/printer_status.h"

namespace gav {

namespace {

// About one band (966 bytes at most) goes to the server at a time.
constexpr std::size_t kDataChunk = 1024;
// A queue that names no resolution is drawn at this one.
constexpr int kFallbackDpi = 300;

const char* const kQueueAttributes[] = {
    "printer-state",
    "printer-state-reasons",
    "printer-is-accepting-jobs",
    "printer-resolution-default",
    "printer-resolution-supported",
    "pwg-raster-document-resolution-supported",
    "media-col-default",
    "media-top-margin-supported",
    "media-left-margin-supported",
};

// libcups asks this when a server wants a password: gav never prompts, the
// terminal is its own.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
  return nullptr;
}

// libcups calls this when a wait on the server runs out: gav never waits
// longer. The connection is shut as well, so that libcups's own further
// writes of what it has buffered fail at once instead of waiting again.
int GiveUp(http_t* http, void*) {
  ::shutdown(httpGetFd(http), SHUT_RDWR);  // httpShutdown shuts reading alone
  return 0;
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppDelete>;

double Seconds(std::chrono::milliseconds limit) {
  return std::chrono::duration<double>(limit).count();
}

// A page image is asked to print at its own size; a raw stream leaves the
// queue its defaults.
enum class Scaling { kQueueDefault, kNone };

int DotsPerInch(ipp_attribute_t* attribute, int index) {
  int down = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  const int across = ippGetResolution(attribute, index, &down, &units);
  return units == IPP_RES_PER_CM ? (across * 254 + 50) / 100 : across;
}

// A margin of the default media (media-col-default's media-top-margin ...),
// else the largest the queue lists as supported (media-top-margin-supported
// ...): the page must clear whichever margin the printer keeps.
int QueueMargin(ipp_t* answer, const char* member) {
  if (ipp_attribute_t* media =
          ippFindAttribute(answer, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
    if (ipp_attribute_t* margin =
            ippFindAttribute(ippGetCollection(media, 0), member, IPP_TAG_INTEGER))
      return ippGetInteger(margin, 0);
  }
  const std::string supported = std::string(member) + "-supported";
  int largest = 0;
  ipp_attribute_t* margins = ippFindAttribute(answer, supported.c_str(), IPP_TAG_INTEGER);
  for (int i = 0; margins != nullptr && i < ippGetCount(margins); ++i)
    largest = std::max(largest, ippGetInteger(margins, i));
  return largest;
}

}  // namespace

struct CupsPrinter::Server {
  std::unique_ptr<http_t, HttpClose> http;
  std::string queue;
  QueueReport report;
  int default_dpi = 0;
  std::vector<int> supported_dpi;
  SheetMargins margins;
  int job = 0;
  bool broken = false;
  ipp_status_t query_status = IPP_STATUS_OK;

  QueueTrouble Trouble() const {
    if (!http) return QueueTrouble::kNoServer;
    if (queue.empty()) return QueueTrouble::kNoDestination;
    if (query_status == IPP_STATUS_ERROR_NOT_FOUND) return QueueTrouble::kNoSuchQueue;
    if (!report.answered) return QueueTrouble::kOther;
    if (report.state == QueueState::kStopped) return QueueTrouble::kStopped;
    if (report.state != QueueState::kIdle && report.state != QueueState::kProcessing)
      return QueueTrouble::kOther;
    return report.accepting ? QueueTrouble::kNone : QueueTrouble::kNotAccepting;
  }

  // Connects with the request limit on connecting and on every answer.
  static std::unique_ptr<Server> Connect(const CupsPrinterOptions& options) {
    auto server = std::make_unique<Server>();
    server->OpenConnection(options);
    if (!server->http) return server;
    server->queue = options.queue;
    if (server->queue.empty()) {
      cups_dest_t* destination = cupsGetNamedDest(server->http.get(), nullptr, nullptr);
      if (destination != nullptr) {
        server->queue = destination->name;
        cupsFreeDests(1, destination);
      }
    }
    if (!server->queue.empty()) server->Query();
    return server;
  }

  void OpenConnection(const CupsPrinterOptions& options) {
    const int limit_ms = static_cast<int>(options.request_limit.count());
    http.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            limit_ms, nullptr));
    if (!http) return;
    // libcups waits a second of its own for an answer before the timeout
    // starts counting: the two together make the request limit.
    httpSetTimeout(http.get(), std::max(0.1, Seconds(options.request_limit) - 1.0), GiveUp,
                   nullptr);
  }

  // A job given up (its data stalled or cut off) would stay on the server
  // as job-incoming, also after a restart of the server. It is cancelled on
  // a connection of its own, within the request limit: the job's own
  // connection is broken.
  static void CancelJob(const CupsPrinterOptions& options, const std::string& queue, int job) {
    Server server;
    server.OpenConnection(options);
    if (!server.http) return;
    server.queue = queue;
    ipp_t* cancel = server.NewJobRequest(IPP_OP_CANCEL_JOB);
    ippAddInteger(cancel, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    const Response ignored(cupsDoRequest(server.http.get(), cancel, "/jobs/"));
  }

  void Query() {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri().c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kQueueAttributes)), nullptr, kQueueAttributes);
    const Response response(cupsDoRequest(http.get(), request, "/"));
    if (!response) {
      http.reset();  // no answer in time: nothing more is asked of this server
      return;
    }
    query_status = ippGetStatusCode(response.get());
    if (query_status > IPP_STATUS_OK_CONFLICTING) return;
    ipp_t* answer = response.get();
    ipp_attribute_t* state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM);
    if (state == nullptr) return;
    report.answered = true;
    report.state = static_cast<QueueState>(ippGetInteger(state, 0));
    if (ipp_attribute_t* accepting =
            ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
      report.accepting = ippGetBoolean(accepting, 0) != 0;
    }
    if (ipp_attribute_t* reasons =
            ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_ZERO)) {
      for (int i = 0; i < ippGetCount(reasons); ++i) {
        if (const char* reason = ippGetString(reasons, i, nullptr))
          report.reasons.emplace_back(reason);
      }
    }
    margins = {QueueMargin(answer, "media-top-margin"), QueueMargin(answer, "media-left-margin")};
    if (ipp_attribute_t* resolution =
            ippFindAttribute(answer, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
      default_dpi = DotsPerInch(resolution, 0);
    }
    // A queue with a driver may list fewer PWG raster resolutions than it
    // prints at: either list counts.
    for (const char* name :
         {"pwg-raster-document-resolution-supported", "printer-resolution-supported"}) {
      ipp_attribute_t* supported = ippFindAttribute(answer, name, IPP_TAG_RESOLUTION);
      for (int i = 0; supported != nullptr && i < ippGetCount(supported); ++i) {
        supported_dpi.push_back(DotsPerInch(supported, i));
      }
    }
  }

  // The queue's default resolution, or the supported one nearest to it,
  // within the range a page can be drawn at.
  int PageDpi() const {
    const int wanted =
        std::clamp(default_dpi > 0 ? default_dpi : kFallbackDpi, kPageMinDpi, kPageMaxDpi);
    int best = 0;
    for (const int dpi : supported_dpi) {
      if (dpi < kPageMinDpi || dpi > kPageMaxDpi) continue;
      if (best == 0 || std::abs(dpi - wanted) < std::abs(best - wanted)) best = dpi;
    }
    return best == 0 ? wanted : best;
  }

  // Creates the job and starts its one document; false when either fails.
  // The requests are made here on this connection, not by libcups's
  // cupsCreateJob, which looks the destination up again on connections of
  // its own that wait a minute for an answer.
  bool StartJob(const char* format, const CupsPrinterOptions& options, Scaling scaling) {
    if (!http || queue.empty()) return false;
    ipp_t* create = NewJobRequest(IPP_OP_CREATE_JOB);
    ippAddString(create, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "gav hard copy");
    if (scaling == Scaling::kNone)
      ippAddString(create, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
    const Response created(cupsDoRequest(http.get(), create, Resource().c_str()));
    if (!created || ippGetStatusCode(created.get()) > IPP_STATUS_OK_CONFLICTING) return false;
    ipp_attribute_t* job_id = ippFindAttribute(created.get(), "job-id", IPP_TAG_INTEGER);
    if (job_id == nullptr) return false;
    job = ippGetInteger(job_id, 0);

    ipp_t* send = NewJobRequest(IPP_OP_SEND_DOCUMENT);
    ippAddInteger(send, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(send, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, "hard copy");
    ippAddString(send, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    ippAddBoolean(send, IPP_TAG_OPERATION, "last-document", 1);
    const http_status_t sending =
        cupsSendRequest(http.get(), send, Resource().c_str(), CUPS_LENGTH_VARIABLE);
    ippDelete(send);
    if (sending != HTTP_STATUS_CONTINUE) return false;
    // From here on the server is waiting for data; a server that stops
    // taking it is given up on as a stalled printer is.
    httpSetTimeout(http.get(), Seconds(options.stall_limit), GiveUp, nullptr);
    return true;
  }

  ipp_t* NewJobRequest(ipp_op_t operation) const {
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri().c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
  }

  std::string Resource() const { return "/printers/" + queue; }

  std::string Uri() const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.c_str());
    return uri;
  }

  // Once a write has failed (the stall limit reached, the server gone),
  // nothing more is tried: the job is given up.
  bool Write(const std::uint8_t* bytes, std::size_t count) {
    if (!broken) {
      broken = cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(bytes), count) !=
               HTTP_STATUS_CONTINUE;
    }
    return !broken;
  }

  bool FinishJob() {
    const Response answer(cupsGetResponse(http.get(), Resource().c_str()));
    return answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_CONFLICTING;
  }
};

CupsPrinter::CupsPrinter(CupsPrinterOptions options) : options_(std::move(options)) {
  cupsSetPasswordCB2(NoPassword, nullptr);
}

CupsPrinter::~CupsPrinter() {
  Close();
}

std::uint8_t CupsPrinter::ReadStatus() {
  if (options_.status) return *options_.status;
  server_ = Server::Connect(options_);
  const std::uint8_t status = QueueStatusByte(server_->report);
  trouble_ = (status & pc::kStatusIoError) != 0 ? server_->Trouble() : QueueTrouble::kNone;
  // Only a copy that starts now needs the connection.
  if ((status & pc::kStatusIoError) != 0) server_.reset();
  return status;
}

void CupsPrinter::Open() {
  Close();
  open_ = true;
  lost_ = false;
  gathered_.clear();
  if (options_.format == PrinterFormat::kPage) return;  // the page goes out at Close
  if (!server_) server_ = Server::Connect(options_);
  lost_ = !server_->StartJob(CUPS_FORMAT_RAW, options_, Scaling::kQueueDefault);
  gathered_.reserve(kDataChunk);
}

std::uint8_t CupsPrinter::PrintCharacter(std::uint8_t byte) {
  if (!open_ || lost_) return pc::kStatusNoPrinter;
  gathered_.push_back(byte);
  if (options_.format == PrinterFormat::kEscp && gathered_.size() == kDataChunk) Flush();
  return lost_ ? pc::kStatusNoPrinter : pc::kStatusReady;
}

void CupsPrinter::Flush() {
  if (!lost_ && !gathered_.empty()) {
    lost_ = !server_->Write(gathered_.data(), gathered_.size());
  }
  gathered_.clear();
}

void CupsPrinter::Close() {
  if (!open_) return;
  open_ = false;
  if (options_.format == PrinterFormat::kPage) {
    SendPage();
  } else {
    Flush();
    if (!lost_) lost_ = !server_->FinishJob();
  }
  gathered_.clear();
  gathered_.shrink_to_fit();
  const bool given_up = lost_ && server_ && server_->job != 0;
  const std::string queue = server_ ? server_->queue : std::string();
  const int job = server_ ? server_->job : 0;
  server_.reset();
  if (given_up) Server::CancelJob(options_, queue, job);
}

void CupsPrinter::SendPage() {
  lost_ = true;
  if (!options_.renderer) return;
  if (!server_) server_ = Server::Connect(options_);
  RenderedPage page = options_.renderer(gathered_, server_->PageDpi());
  PlaceInPrintableArea(page, server_->margins);
  if (!server_->StartJob("image/pwg-raster", options_, Scaling::kNone)) return;

  auto write = [](void* context, unsigned char* bytes, size_t count) -> ssize_t {
    return static_cast<Server*>(context)->Write(bytes, count) ? static_cast<ssize_t>(count) : -1;
  };
  cups_raster_t* raster = cupsRasterOpenIO(write, server_.get(), CUPS_RASTER_WRITE_PWG);
  if (raster == nullptr) return;
  bool sent = true;
  std::vector<unsigned char> row(static_cast<std::size_t>(page.width));
  for (int sheet = 0; sheet < page.sheets && sent; ++sheet) {
    cups_page_header2_t header;
    cupsRasterInitPWGHeader(&header, pwgMediaForPWG("na_letter_8.5x11in"), "sgray_8", page.dpi,
                            page.dpi, "one-sided", nullptr);
    header.cupsWidth = static_cast<unsigned>(page.width);
    header.cupsHeight = static_cast<unsigned>(page.sheet_height);
    header.cupsBytesPerLine = static_cast<unsigned>(page.width);
    sent = cupsRasterWriteHeader2(raster, &header) != 0;
    for (int y = 0; y < page.sheet_height && sent; ++y) {
      const std::size_t start =
          (static_cast<std::size_t>(sheet) * page.sheet_height + y) * page.width;
      std::copy_n(page.pixels.begin() + static_cast<std::ptrdiff_t>(start), page.width,
                  row.begin());
      sent = cupsRasterWritePixels(raster, row.data(), header.cupsBytesPerLine) ==
             header.cupsBytesPerLine;
    }
  }
  cupsRasterClose(raster);
  if (sent) lost_ = !server_->FinishJob();
}

}  // namespace gav
