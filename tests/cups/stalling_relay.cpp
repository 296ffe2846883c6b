/*
 * Forwards bytes between one client and the real server on a background thread, with a limit on
 * the client's direction only. The constructor binds and listens before it starts the thread, so
 * clients can connect as soon as it returns. Serve accepts a client and hands it to Relay, which
 * runs until either side closes or the destructor writes to the stop pipe.
 */
#include "tests/cups/stalling_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>

namespace gav::testing {

namespace {

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

}  // namespace

StallingRelay::StallingRelay(std::string listen_path, std::string server_path,
                             std::size_t passed_bytes)
    : server_path_(std::move(server_path)), passed_bytes_(passed_bytes) {
  // Without the pipe the thread could not be woken, so nothing is opened and Listening() stays
  // false.
  if (::pipe(stop_) != 0) return;
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = Address(listen_path);
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0) {
    ::close(listener_);
    listener_ = -1;
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

StallingRelay::~StallingRelay() {
  if (stop_[1] >= 0) {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(stop_[1], &stop, 1);
  }
  // The thread polls these descriptors, so it must have ended before they are closed.
  if (thread_.joinable()) thread_.join();
  for (const int descriptor : {listener_, stop_[0], stop_[1]})
    if (descriptor >= 0) ::close(descriptor);
}

void StallingRelay::Serve() {
  for (;;) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;
    // The stop byte is never read, so the pipe stays readable: it ends Relay first and then this
    // loop too.
    if (waits[1].revents != 0) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Relay(client);
    ::close(client);
  }
}

void StallingRelay::Relay(int client) {
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = Address(server_path_);
  if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(server);
    return;
  }
  std::size_t passed = 0;
  char buffer[4096];
  for (;;) {
    const bool take_from_client = passed < passed_bytes_;
    // The client's entry stays in the set with no events requested once the limit is reached; poll
    // still reports a hang-up or an error there, which is how a departed client is noticed.
    pollfd waits[3] = {{server, POLLIN, 0},
                       {client, static_cast<short>(take_from_client ? POLLIN : 0), 0},
                       {stop_[0], POLLIN, 0}};
    if (::poll(waits, 3, -1) < 0) continue;
    if (waits[2].revents != 0) break;
    if (waits[0].revents != 0) {
      const ssize_t count = ::read(server, buffer, sizeof buffer);
      if (count <= 0 || ::send(client, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL) < 0)
        break;
    }
    if (!take_from_client) {
      stalled_ = true;
      if ((waits[1].revents & (POLLHUP | POLLERR)) != 0) break;
      continue;
    }
    if (waits[1].revents != 0) {
      // Never reads past the limit: with 5000 bytes allowed, a full read of 4096 leaves room for
      // 904.
      const std::size_t room = std::min(sizeof buffer, passed_bytes_ - passed);
      const ssize_t count = ::read(client, buffer, room);
      if (count <= 0 || ::send(server, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL) < 0)
        break;
      passed += static_cast<std::size_t>(count);
    }
  }
  ::close(server);
}

}  // namespace gav::testing
