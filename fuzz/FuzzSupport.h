// Shared by the fuzz targets: a private home folder, so that nothing a
// target does reaches the real user's settings, and scratch files in it for
// the targets that read their input from a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh temporary folder, made the HOME and XDG folders on first use and
// removed when the process ends normally. The path is never freed, so that
// it outlives the static objects that the removal at exit would otherwise
// race with.
inline const std::string& Home() {
  static const std::string* const home = [] {
    namespace fs = std::filesystem;
    // A memory file system where there is one: the INI writer syncs every
    // write, which would otherwise bound the rate of runs by the disk.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    const fs::path dir = base / ("tabulo-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / ".cache").c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Home(), ec);
    });
    return new std::string(dir.string());
  }();
  return *home;
}

// The path of a scratch file in the home folder.
inline std::string ScratchFile(std::string_view name) { return Home() + "/" + std::string(name); }

// Replaces the scratch file's content with the bytes.
inline std::string WriteScratch(std::string_view name, std::string_view bytes) {
  const std::string path = ScratchFile(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the process with a message when a property of the code under test
// does not hold; libFuzzer records the input that made it fail.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
