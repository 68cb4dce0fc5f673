// A private X server for end-to-end runs: no window of a parallel test takes its keys, its
// focus or its screen. Started on a free display number and ended with its owner.
#pragma once

#include <unistd.h>

#include <memory>
#include <string>

#include "support/child_process.h"

namespace qdtest {

class OwnServer {
 public:
  OwnServer(int w, int h) {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<Process>(
        "Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten",
                                 "tcp"},
        Sink{}, Sink::devNull(), nullptr, std::vector<int>{fds[0]});
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    char c;
    while (server_->started() && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnServer() {
    if (server_ != nullptr) server_->stop();
  }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
  // Empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Process> server_;
  std::string display_;
};

}  // namespace qdtest
