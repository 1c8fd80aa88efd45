/*
 * Refuses every attempt to open an SSH tunnel with a fixed message.
 */
#include "USSHConnection.h"

#include "UException.h"

void TSSHConnection::Open() {
  throw Exception("Can not use SSH tunneling: SSH tunnels are not supported by this build.");
}
