// The SSH tunnel of a logon. Server databases reach their server through a
// local port forwarded over SSH; SQLite files never do, and this build has
// no SSH client: the tunnel keeps its settings, reports itself closed, and
// Open fails with a message saying so.
#pragma once

#include <string>

#include "USSHConnectionOption.h"

class TSSHConnection {
 public:
  // The first local port a tunnel would listen on, and how many it tries.
  static constexpr int kFirstLocalPort = 4217;
  static constexpr int kLocalPortCount = 20;

  TSSHConnectionOption& Option() { return FOption; }
  const TSSHConnectionOption& Option() const { return FOption; }

  // The database server's port the tunnel forwards to.
  int DestPort() const { return FDestPort; }
  void SetDestPort(int port) { FDestPort = port; }
  // The local port of an open tunnel; 0 when closed.
  int LocalPort() const { return FLocalPort; }

  // Whether the tunnel's channel is connected.
  bool IsConnected() const { return false; }
  // Raises: no tunnel can be built in this build.
  void Open();
  void Close() { FLocalPort = 0; }

 private:
  TSSHConnectionOption FOption;
  int FDestPort = 0;
  int FLocalPort = 0;
};
