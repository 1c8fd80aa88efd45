#include "UFileLogAppender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "UException.h"

namespace {

// The log file last written, kept open between lines: a run writes
// thousands of lines into one file. Every line still goes to the kernel with
// one write before AppendLogLine returns, so nothing waits in the process
// when it ends or dies. Before each line the name is looked up again; when
// it no longer names the open file (removed, renamed, replaced, or another
// file), the file is opened again by name, as a fresh append would.
struct TOpenLogFile {
  std::string Name;
  int Fd = -1;
  dev_t Dev = 0;
  ino_t Ino = 0;

  void Close() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    Name.clear();
  }
  ~TOpenLogFile() { Close(); }

  // An open descriptor of fileName for appending; raises as the append does.
  int For(const std::string& fileName) {
    struct stat now {};
    if (Fd >= 0 && Name == fileName && ::stat(fileName.c_str(), &now) == 0 && now.st_dev == Dev &&
        now.st_ino == Ino)
      return Fd;
    Close();
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) throw Exception("Cannot create \"" + fileName + "\". " + std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
      ::close(fd);
      throw Exception("Cannot create \"" + fileName + "\". " + std::strerror(errno));
    }
    Fd = fd;
    Name = fileName;
    Dev = opened.st_dev;
    Ino = opened.st_ino;
    return Fd;
  }
};

}  // namespace

void AppendLogLine(const std::string& fileName, std::string_view text) {
  AppendLogLines(fileName, &text, 1);
}

void AppendLogLines(const std::string& fileName, const std::string_view* texts, size_t count) {
  if (fileName.empty() || count == 0) return;
  static std::mutex lock;
  static TOpenLogFile file;
  std::lock_guard<std::mutex> guard(lock);
  const std::string stamp = "[" + LogTimeText() + "] ";
  std::string line;
  for (size_t i = 0; i < count; ++i) {
    line += stamp;
    line += texts[i];
    line += "\r\n";
  }
  const int fd = file.For(fileName);
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      file.Close();
      throw Exception("Cannot write \"" + fileName + "\". " + std::strerror(err));
    }
    p += n;
    left -= size_t(n);
  }
}
