// A Unix socket between a client and the CUPS daemon that passes the first
// bytes the client sends and then takes no more, as a server that stops
// reading a job's data: the client's writes stall. What the server sends is
// always passed on. Connections are served one after another.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace gav::testing {

class StallingRelay {
 public:
  StallingRelay(std::string listen_path, std::string server_path, std::size_t passed_bytes);
  ~StallingRelay();
  StallingRelay(const StallingRelay&) = delete;
  StallingRelay& operator=(const StallingRelay&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // Whether a client sent more than the bytes passed: it was stalled.
  bool Stalled() const { return stalled_; }

 private:
  void Serve();
  void Relay(int client);

  std::string server_path_;
  std::size_t passed_bytes_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<bool> stalled_{false};
  std::thread thread_;
};

}  // namespace gav::testing
