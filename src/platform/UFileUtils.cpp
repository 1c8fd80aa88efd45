/*
 * Wraps POSIX file calls and turns each failure into an Exception naming the file and the system's
 * reason. Replacing writes go through a hidden copy beside the target, which WriteSiblingCopy
 * makes and RenameOver moves over the target. AtomicWriteFile fills and syncs the copy in one
 * step; AtomicRewriteFile lets a callback fill it and syncs it afterwards.
 */
#include "UFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "UException.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void RaiseCreate(const std::string& name, int err) {
  throw Exception("Cannot create \"" + name + "\". " + std::strerror(err));
}

// Writes all bytes, retrying short writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  // Interrupted writes are retried; after a short write, p and left move past the bytes written.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= size_t(n);
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& fileName) {
  struct stat st;
  return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void ForceFolders(const std::string& path) {
  if (path.empty() || DirectoryExists(path)) return;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (ec || !DirectoryExists(path))
    throw Exception("Cannot create \"" + path + "\". " +
                    (ec ? ec.message() : std::string("Not a directory")));
}

std::string ReadTextFile(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Exception("Cannot open \"" + fileName + "\". " + std::strerror(errno));
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      throw Exception("Cannot open \"" + fileName + "\". " + std::strerror(err));
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return out;
}

void WriteTextLine(const std::string& fileName, std::string_view text) {
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) RaiseCreate(fileName, errno);
  std::string line(text);
  line += "\r\n";
  bool ok = WriteAll(fd, line);
  int err = errno;
  // A failing close counts only when the write succeeded, so the first error is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) RaiseCreate(fileName, err);
}

namespace {

// A new file beside fileName (a hidden name ending in ".tmp-XXXXXX") with
// fileName's permissions (0644 when it does not exist) holding bytes,
// synced to the disk when sync is set. Raises "Cannot create" for fileName.
std::string WriteSiblingCopy(const std::string& fileName, std::string_view bytes, bool sync) {
  std::string dir = ExtractFileDir(fileName);
  // Example: "cfg/app.ini" gives "cfg/.app.ini.tmp-XXXXXX" and "app.ini" gives
  // "./.app.ini.tmp-XXXXXX"; mkstemp replaces the Xs with a unique suffix.
  std::string copy =
      (dir.empty() ? std::string(".") : dir) + "/." + ExtractFileName(fileName) + ".tmp-XXXXXX";
  int fd = ::mkstemp(copy.data());
  if (fd < 0) RaiseCreate(fileName, errno);
  struct stat st;
  // mkstemp creates the file with mode 0600, so fchmod gives it the target's permission, set-id
  // and sticky bits, or 0644.
  mode_t mode = ::stat(fileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(copy.c_str());
    RaiseCreate(fileName, err);
  }
  return copy;
}

// Renames copy over fileName, or removes it and raises "Cannot create".
void RenameOver(const std::string& copy, const std::string& fileName) {
  // rename replaces fileName in one step, and the copy sits in the same folder so both are on one
  // filesystem, as rename requires.
  if (::rename(copy.c_str(), fileName.c_str()) == 0) return;
  const int err = errno;
  ::unlink(copy.c_str());
  RaiseCreate(fileName, err);
}

}  // namespace

void AtomicWriteFile(const std::string& fileName, std::string_view bytes) {
  RenameOver(WriteSiblingCopy(fileName, bytes, true), fileName);
}

void AtomicRewriteFile(const std::string& fileName,
                       const std::function<void(const std::string& copy)>& write) {
  // The copy starts as the current content so that write can update it section by section.
  const std::string old = FileExists(fileName) ? ReadTextFile(fileName) : std::string();
  const std::string copy = WriteSiblingCopy(fileName, old, false);
  try {
    write(copy);
  } catch (...) {
    ::unlink(copy.c_str());
    throw;
  }
  // The callback wrote through its own file handles, so the copy is reopened here to flush it to
  // disk before the rename.
  const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  const int err = errno;
  if (fd >= 0) ::close(fd);
  if (!ok) {
    ::unlink(copy.c_str());
    RaiseCreate(fileName, err);
  }
  RenameOver(copy, fileName);
}

void RestrictToOwner(const std::string& fileName) {
  // Without O_TRUNC an existing file keeps its content; the creation mode covers only new files,
  // hence the fchmod.
  int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) RaiseCreate(fileName, errno);
  const bool ok = ::fchmod(fd, 0600) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) RaiseCreate(fileName, err);
}

std::string ExtractFileDir(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  // Examples: "/x" gives "/", "a/b/c" gives "a/b", and "c" gives "".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ExtractFileName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolveBesideFile(const std::string& path, const std::string& baseFile) {
  if (path.empty() || path.front() == '/' || baseFile.empty()) return path;
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::absolute(baseFile, ec);
  if (ec) return path;
  // Example: "data/db.sqlite" beside "/work/run.session" gives "/work/data/db.sqlite"; "../x"
  // gives "/x".
  return (base.parent_path() / path).lexically_normal().string();
}
