#include "UFileLogAppender.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "UException.h"

void AppendLogLine(const std::string& fileName, std::string_view text) {
  if (fileName.empty()) return;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  std::string line = "[" + LogTimeText() + "] ";
  line += text;
  line += "\r\n";
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) throw Exception("Cannot create \"" + fileName + "\". " + std::strerror(errno));
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw Exception("Cannot write \"" + fileName + "\". " + std::strerror(err));
    }
    p += n;
    left -= size_t(n);
  }
  ::close(fd);
}
