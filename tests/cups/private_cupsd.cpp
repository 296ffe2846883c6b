/*
 * Starts a throwaway cupsd as a child process, drives it with shell commands and reads back what
 * it spooled. The constructor checks the machine, writes the configuration and the filter script,
 * forks, and returns once the socket takes a connection or the start has failed. The state shared
 * by the methods is pid_, above zero only while a daemon is held, and frozen_, which Stop must
 * clear before it can end the process politely. Queue and job methods go through Run, whose
 * environment points the CUPS tools at the private socket.
 */
#include "tests/cups/private_cupsd.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace gav::testing {

namespace {

using Clock = std::chrono::steady_clock;

// An absolute path, so the access check and execl look at the same file and no PATH search is
// involved.
constexpr const char* kCupsd = "/usr/sbin/cupsd";

// The temporary stream closes at the end of its statement, so the text is on disk before the mode
// changes. The explicit chmod makes the mode independent of the umask, which matters for the
// filter script that another user must execute.
void WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// A successful connect is enough: no request is sent. A socket file that nobody listens on refuses
// the connection and counts as no answer.
bool Answers(const std::string& socket_path) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying one byte less than the array holds keeps the final zero from the initialiser as
  // terminator.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool connected =
      ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return connected;
}

// Keeps failure messages short: of a 1000-byte log the text starts at byte 600, while a log of 400
// bytes or fewer is given whole.
std::string Tail(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  const std::size_t start = bytes.size() > 400 ? bytes.size() - 400 : 0;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

// A PPD whose filters hand each format through unchanged.
std::string PassThroughPpd(const std::string& filter, bool page, int resolution,
                           const std::string& imageable) {
  // Raw data is accepted by every queue; the page formats are added only on request.
  std::string filters = "*cupsFilter: \"application/vnd.cups-raw 0 " + filter + "\"\n";
  if (page) {
    filters += "*cupsFilter: \"image/pwg-raster 0 " + filter + "\"\n";
    filters += "*cupsFilter: \"image/png 0 " + filter + "\"\n";
  }
  // A resolution of 300 offers 300dpi as the default and 150dpi beside it. Zero leaves the option
  // out of the PPD altogether.
  if (resolution > 0) {
    const std::string full = std::to_string(resolution) + "dpi";
    const std::string half = std::to_string(resolution / 2) + "dpi";
    filters += "*OpenUI *Resolution/Resolution: PickOne\n*DefaultResolution: " + full +
               "\n*Resolution " + half + "/" + half + ": \"\"\n*Resolution " + full + "/" + full +
               ": \"\"\n*CloseUI: *Resolution\n";
  }
  return "*PPD-Adobe: \"4.3\"\n"
         "*FormatVersion: \"4.3\"\n"
         "*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n"
         "*PCFileName: \"GAVTEST.PPD\"\n"
         "*Manufacturer: \"gav tests\"\n"
         "*Product: \"(pass-through)\"\n"
         "*ModelName: \"pass-through\"\n"
         "*ShortNickName: \"pass-through\"\n"
         "*NickName: \"pass-through\"\n"
         "*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n"
         "*ColorDevice: False\n"
         "*DefaultColorSpace: Gray\n"
         "*FileSystem: False\n"
         "*cupsVersion: 2.4\n" +
         filters +
         "*OpenUI *PageSize/Media Size: PickOne\n"
         "*DefaultPageSize: Letter\n"
         "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
         "*CloseUI: *PageSize\n"
         "*DefaultImageableArea: Letter\n"
         "*ImageableArea Letter/US Letter: \"" +
         imageable +
         "\"\n"
         "*DefaultPaperDimension: Letter\n"
         "*PaperDimension Letter/US Letter: \"612 792\"\n";
}

}  // namespace

// Each early return leaves pid_ at -1, so Started() is false and the destructor has nothing to
// stop. The checks for packages and root also set cannot_run_here_, which lets a test tell an
// unsuitable machine from a real failure.
PrivateCupsd::PrivateCupsd() {
  if (::access(kCupsd, X_OK) != 0) {
    why_not_ = "no CUPS daemon: /usr/sbin/cupsd is missing (Debian package cups-daemon)";
    cannot_run_here_ = true;
    return;
  }
  // The administration commands live in /usr/sbin, which a PATH may lack.
  if (::system("PATH=/usr/sbin:/sbin:$PATH command -v lpadmin >/dev/null 2>&1") != 0) {
    why_not_ = "no lpadmin (Debian package cups-client)";
    cannot_run_here_ = true;
    return;
  }
  if (::geteuid() != 0) {
    why_not_ = "cupsd runs its filters as the user lp, which only a daemon started as root can";
    cannot_run_here_ = true;
    return;
  }
  // From here on a failure is no longer put down to the machine, so cannot_run_here_ stays false.
  if (folder_.Path().empty()) {
    why_not_ = "no temporary folder";
    return;
  }
  // cupsd runs the filter as lp, which must reach it.
  ::chmod(folder_.Path().c_str(), 0755);
  // The order matters: mkdir creates no parents, so spool must come before spool/tmp.
  for (const char* folder : {"root", "spool", "spool/tmp", "state", "cache", "log", "filter"}) {
    ::mkdir(Path(folder).c_str(), 0755);
  }
  // Preserved files are what Document reads later, and preserved history keeps finished jobs in
  // the listings that WaitForCompleted and JobCount search. The open policy lets lpadmin work
  // without a password prompt.
  WriteText(Path("root/cupsd.conf"), "Listen " + Path("cups.sock") +
                                         "\n"
                                         "PreserveJobFiles Yes\n"
                                         "PreserveJobHistory Yes\n"
                                         "LogLevel warn\n"
                                         "WebInterface No\n"
                                         "Browsing No\n"
                                         "DefaultAuthType None\n"
                                         "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                         "<Policy default>\n<Limit All>\nOrder allow,deny\n"
                                         "Allow all\n</Limit>\n</Policy>\n");
  // FileDevice permits the file: destinations that AddQueue gives its queues.
  WriteText(Path("root/cups-files.conf"),
            "FileDevice Yes\n"
            "ServerRoot " +
                Path("root") + "\n" + "RequestRoot " + Path("spool") + "\n" + "TempDir " +
                Path("spool/tmp") + "\n" + "StateDir " + Path("state") + "\n" + "CacheDir " +
                Path("cache") + "\n" + "ErrorLog " + Path("log/error_log") + "\n" + "AccessLog " +
                Path("log/access_log") + "\n" + "PageLog " + Path("log/page_log") + "\n" +
                "Printcap " + Path("state/printcap") + "\n");
  // CUPS passes a file name as the sixth argument only to the first filter in a chain; otherwise
  // the data arrives on standard input, so both cases are copied.
  WriteText(Path("filter/pass-through"),
            "#!/bin/sh\n# job user title copies options [file]\n"
            "if [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n",
            0755);

  pid_ = ::fork();
  // The child sends its output to a log that the parent can quote. It leaves the terminal's
  // session, so an interrupt typed there does not reach the daemon directly. With -f cupsd stays
  // in the foreground, which keeps pid_ the daemon's own number.
  if (pid_ == 0) {
    const std::string out = Path("log/cupsd.out");
    std::FILE* log = std::fopen(out.c_str(), "w");
    if (log != nullptr) {
      ::dup2(::fileno(log), 1);
      ::dup2(::fileno(log), 2);
    }
    ::setsid();
    const std::string config = Path("root/cupsd.conf");
    const std::string files = Path("root/cups-files.conf");
    ::execl(kCupsd, "cupsd", "-f", "-c", config.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) {
    why_not_ = "fork failed";
    return;
  }
  const auto give_up = Clock::now() + 15s;
  while (!Answers(Path("cups.sock"))) {
    int status = 0;
    // A child that has already exited, for instance with 127 because execl failed, ends the wait
    // at once instead of using up the 15 seconds.
    if (::waitpid(pid_, &status, WNOHANG) == pid_ || Clock::now() > give_up) {
      Stop();
      why_not_ =
          "cupsd did not start: " + Tail(Path("log/cupsd.out")) + Tail(Path("log/error_log"));
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
}

// The body runs before the members are destroyed, so the daemon is gone before folder_ is.
PrivateCupsd::~PrivateCupsd() {
  Stop();
}

void PrivateCupsd::Stop() {
  if (pid_ <= 0) return;
  // A stopped process does not act on SIGTERM until it is continued, so without this a frozen
  // daemon would run into the SIGKILL below.
  if (frozen_) Thaw();
  ::kill(pid_, SIGTERM);
  const auto give_up = Clock::now() + 5s;
  int status = 0;
  // With WNOHANG zero means still running. After five seconds SIGKILL takes over, and the blocking
  // waitpid then collects the child so that no zombie remains.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (Clock::now() > give_up) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid_ = -1;
}

std::vector<std::pair<std::string, std::string>> PrivateCupsd::ClientEnvironment() const {
  // CUPS_SERVERROOT and HOME: no client.conf or lpoptions of the machine's or
  // the user's choose the destination.
  return {{"CUPS_SERVER", Path("cups.sock")},
          {"CUPS_SERVERROOT", Path("root")},
          {"HOME", Path("state")}};
}

// The variables are written as assignments before the command, so they apply to that simple
// command and leave the test's own environment alone. A failed popen or a shell ended by a signal
// gives -1.
int PrivateCupsd::Run(const std::string& command, std::string* output) const {
  std::string line = "PATH=/usr/sbin:/sbin:$PATH ";
  for (const auto& [name, value] : ClientEnvironment()) line += name + "='" + value + "' ";
  line += command + " 2>&1";
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char chunk[4096];
  // Reads to the end of the output before pclose, so the command can't block on a full pipe while
  // its exit is awaited.
  for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
    text.append(chunk, count);
  }
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PrivateCupsd::AddQueue(const std::string& name, bool page, int resolution,
                                   const std::string& imageable) {
  const std::string ppd = Path(name + ".ppd");
  const std::string device = Path(name + ".out");
  WriteText(ppd, PassThroughPpd(Path("filter/pass-through"), page, resolution, imageable));
  std::string output;
  // A failure is recorded against the running test but does not end it; the device path is
  // returned either way.
  if (Run("lpadmin -p " + name + " -E -v file://" + device + " -P " + ppd, &output) != 0) {
    ADD_FAILURE() << "lpadmin could not add " << name << ": " << output;
  }
  return device;
}

bool PrivateCupsd::WaitForCompleted(int job, std::chrono::milliseconds deadline) const {
  const auto give_up = Clock::now() + deadline;
  // The dash and the space fence the number in: for job 2 the text is "-2 ", which matches neither
  // "-12 " nor "-21 ".
  std::string id = "-";
  id += std::to_string(job);
  id += ' ';
  for (;;) {
    std::string listing;
    Run("lpstat -W completed -o", &listing);
    if (listing.find(id) != std::string::npos) return true;
    if (Clock::now() > give_up) return false;
    std::this_thread::sleep_for(50ms);
  }
}

int PrivateCupsd::JobCount() const {
  std::string listing;
  Run("lpstat -W all -o", &listing);
  int count = 0;
  // lpstat prints a line for each job, so counting newlines counts jobs; no output gives zero.
  for (const char c : listing) count += c == '\n';
  return count;
}

std::vector<std::uint8_t> PrivateCupsd::Document(int job) const {
  char name[32];
  // The number is padded to five digits: job 7 is read from spool/d00007-001, its first document.
  std::snprintf(name, sizeof name, "spool/d%05d-001", job);
  return ReadBytes(Path(name));
}

void PrivateCupsd::Freeze() {
  ::kill(pid_, SIGSTOP);
  // Remembered for Stop, which has to wake the process first.
  frozen_ = true;
}

void PrivateCupsd::Thaw() {
  ::kill(pid_, SIGCONT);
  frozen_ = false;
}

// SIGKILL also ends a frozen daemon, so no Thaw is needed. Resetting pid_ makes Started() false
// and turns the later Stop into a no-op.
void PrivateCupsd::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  frozen_ = false;
}

}  // namespace gav::testing
