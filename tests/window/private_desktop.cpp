#include "tests/window/private_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "tests/support/mono_image.h"

namespace gav::testing {
namespace {

using namespace std::chrono_literals;

// Xvfb writes its display number to this descriptor once it listens.
constexpr int kDisplayDescriptor = 3;

pid_t Spawn(std::vector<std::string> argv, int display_descriptor) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int quiet = ::open("/dev/null", O_RDWR);
  ::dup2(quiet, 0);
  ::dup2(quiet, 1);
  ::dup2(quiet, 2);
  if (display_descriptor >= 0) ::dup2(display_descriptor, kDisplayDescriptor);
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  ::execvp(pointers[0], pointers.data());
  ::_exit(127);
}

void End(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

bool Ended(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

// Whether a window manager has put up its EWMH check window.
bool HasWindowManager(const std::string& display_name) {
  ::Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return false;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                         XA_WINDOW, &type, &format, &items, &left, &data) == Success &&
      items == 1;
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return found;
}

}  // namespace

PrivateDesktop::PrivateDesktop(int width, int height) {
  if (const char* display = std::getenv("DISPLAY")) previous_display_ = display;
  StartServer(width, height);
  if (failure_.empty()) StartWindowManager();
  if (failure_.empty()) ::setenv("DISPLAY", display_.c_str(), 1);
}

PrivateDesktop::~PrivateDesktop() {
  End(window_manager_);
  End(server_);
  if (previous_display_) {
    ::setenv("DISPLAY", previous_display_->c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

void PrivateDesktop::StartServer(int width, int height) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    failure_ = "no pipe for Xvfb's display number";
    return;
  }
  // -noreset: by default the server resets when its last client leaves, and
  // the window manager check below is a client that comes and goes; a window
  // manager slow to start (a loaded machine) would find the server resetting,
  // fail to connect and end.
  server_ =
      Spawn({"Xvfb", "-displayfd", std::to_string(kDisplayDescriptor), "-noreset", "-screen", "0",
             std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
            pipe_ends[1]);
  ::close(pipe_ends[1]);
  std::string number;
  pollfd request{pipe_ends[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && ::poll(&request, 1, 10000) == 1) {
    char buffer[16];
    const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  if (number.find('\n') == std::string::npos) {
    failure_ = "Xvfb gave no display number";
    return;
  }
  // Appended piece by piece: GCC 12's Release build misreads `":" + string`.
  display_.assign(1, ':');
  display_.append(number, 0, number.find('\n'));
}

void PrivateDesktop::StartWindowManager() {
  // evilwm draws its menus in a font; "fixed" is one every X server has.
  window_manager_ = Spawn({"evilwm", "--display", display_, "--fn", "fixed", "--bw", "0"}, -1);
  for (int tries = 0; tries < 200; ++tries) {
    if (HasWindowManager(display_)) return;
    if (Ended(window_manager_)) {
      window_manager_ = -1;
      failure_ = "evilwm did not start (scripts/install-deps installs it)";
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
  failure_ = "evilwm put up no window manager on " + display_;
}

std::optional<WindowGeometry> GeometryOf(const std::string& id) {
  const std::string shell = RunCommand("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
  WindowGeometry geometry;
  int window = 0;
  int screen = 0;
  if (std::sscanf(shell.c_str(), "WINDOW=%d X=%d Y=%d WIDTH=%d HEIGHT=%d SCREEN=%d", &window,
                  &geometry.x, &geometry.y, &geometry.width, &geometry.height, &screen) != 6) {
    return std::nullopt;
  }
  return geometry;
}

}  // namespace gav::testing
