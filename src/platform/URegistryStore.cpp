/*
 * Keeps a registry of keys and named string values in one text file. Parse turns the file into a
 * map from lower-case key path to TRegKey, and Format writes the map back with Encode escaping.
 * Every TRegistryStore method either loads the file fresh (reads) or runs a change through
 * Transact (writes). Transact holds an exclusive flock on a ".lock" file beside the store across
 * load, change and atomic write, so concurrent writers queue instead of losing each other's
 * changes. Nothing is cached between calls.
 */
#include "URegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"
#include "UXdgFolders.h"

namespace {

// File format, one entry per line ("\n"):
//   [<key path>]        starts a key
//   <name>=<value>      a value of the key above
// Bytes below 0x20, "%" and the characters that would end a part early are
// written as "%XX", so any name or value round-trips. Lines that fit neither
// form are skipped when read.
const char* const kHeader = "; Tabulo registry store, version 1";

// Writes each control byte, DEL, "%" and each byte found in special as "%" plus two upper-case hex
// digits. With special "=[];", "a=b" becomes "a%3Db", and "50%" becomes "50%25". Other bytes,
// UTF-8 ones included, pass unchanged.
std::string Encode(std::string_view s, std::string_view special) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F || c == '%' || special.find(char(c)) != std::string_view::npos) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// Reverses Encode: "%" followed by two hex digits becomes that byte. A "%" without two valid hex
// digits after it, as in "%zz" or a trailing "%4", is kept as it is. Lower-case hex digits are
// accepted too.
std::string Decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    std::string byte;
    if (s[i] == '%' && i + 2 < s.size() && HexToBytes(s.substr(i + 1, 2), byte)) {
      out += byte;
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One key. Path keeps the spelling the key was first created with, Values keeps insertion order,
// and Find matches names without regard to case.
struct TRegKey {
  std::string Path;  // as first created, normalised
  std::vector<std::pair<std::string, std::string>> Values;

  std::vector<std::pair<std::string, std::string>>::iterator Find(std::string_view name) {
    return std::find_if(Values.begin(), Values.end(),
                        [&](const auto& v) { return SameText(v.first, name); });
  }
};

// Keys by lower-case path. The root (empty path) always exists implicitly.
using TRegData = std::map<std::string, TRegKey>;

// "\a\\b\" -> "a\b": empty parts are dropped.
std::string NormalizeKey(std::string_view key) {
  std::vector<std::string> parts;
  for (auto& p : Split(key, '\\'))
    if (!p.empty()) parts.push_back(p);
  return Join(parts, "\\");
}

// Splits the text on "\n" and drops one trailing "\r" per line. A "[...]" line selects or creates
// the key for the lines below it, so sections with the same path in any case merge into one entry.
// Lines before any section, lines without "=" and lines starting with ";" (the header among them)
// are dropped.
TRegData Parse(const std::string& text) {
  TRegData data;
  TRegKey* current = nullptr;
  for (auto& raw : Split(text, '\n')) {
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      std::string path = NormalizeKey(Decode(line.substr(1, line.size() - 2)));
      TRegKey& k = data[LowerCase(path)];
      // When the same key appears again in another case, the first spelling is kept.
      if (k.Path.empty()) k.Path = path;
      current = &k;
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string_view::npos || line.front() == ';') continue;
    std::string name = Decode(line.substr(0, eq));
    // When a name repeats within a key, the first value read wins and later ones are ignored.
    if (current->Find(name) == current->Values.end())
      current->Values.emplace_back(std::move(name), Decode(line.substr(eq + 1)));
  }
  return data;
}

// Keys come out in map order, sorted by lower-case path, so a parent "a" is written before "a\b";
// the root, when present, is written as "[]" and reads back as the root. Paths escape brackets,
// and names escape "=", brackets and ";", so a name cannot end early or make its line look like a
// section or a comment. Values escape only control bytes and "%", because only the first "="
// splits a line.
std::string Format(const TRegData& data) {
  std::string out = kHeader;
  out += '\n';
  for (const auto& [lower, k] : data) {
    out += '[' + Encode(k.Path, "[]") + "]\n";
    for (const auto& [name, value] : k.Values)
      out += Encode(name, "=[];") + '=' + Encode(value, "") + '\n';
  }
  return out;
}

// A missing file reads as a store with no keys; nothing is created here.
TRegData Load(const std::string& fileName) {
  if (!FileExists(fileName)) return {};
  return Parse(ReadTextFile(fileName));
}

// Creates the key and its parents; returns the key.
TRegKey& EnsureKey(TRegData& data, const std::string& path) {
  // Walks the path one part at a time, so "a\b\c" finds or creates "a", "a\b" and "a\b\c" and
  // returns the last. Existing keys keep their spelling, and new ones take the spelling of path.
  // An empty path yields the root entry.
  std::string partial;
  TRegKey* k = nullptr;
  for (const auto& part : Split(path, '\\')) {
    partial += (partial.empty() ? "" : "\\") + part;
    k = &data[LowerCase(partial)];
    if (k->Path.empty()) k->Path = partial;
  }
  return *k;
}

// Runs change under the store's exclusive lock on freshly read data, and
// saves the data when change answers true.
bool Transact(const std::string& fileName, const std::function<bool(TRegData&)>& change) {
  // The folder must exist before the lock file and the store can be created in it.
  ForceFolders(ExtractFileDir(fileName));
  std::string lockName = fileName + ".lock";
  // The lock is taken on a separate file because each save replaces the store by rename, so a lock
  // on the store itself would stay on the replaced file.
  int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw Exception("Cannot create \"" + lockName + "\". " + std::strerror(errno));
  // flock waits until any other holder releases the lock. A signal interrupting the wait (EINTR)
  // just retries; any other error closes the descriptor before throwing.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd);
    throw Exception("Cannot lock \"" + lockName + "\". " + std::strerror(err));
  }
  try {
    TRegData data = Load(fileName);
    bool changed = change(data);
    // Only a change that answers true rewrites the file, and the lock is still held at that point,
    // so no other writer can load the file in between.
    if (changed) AtomicWriteFile(fileName, Format(data));
    ::close(fd);  // releases the lock
    return changed;
  } catch (...) {
    ::close(fd);
    // Whether loading, the change or the write throws, the descriptor is closed first so the lock
    // is released, and the exception passes to the caller unchanged.
    throw;
  }
}

// Looks the key up by its normalised lower-case path, so "\Software\\Korvane\" and
// "software\korvane" find the same entry; gives null when it is absent.
const TRegKey* FindKey(const TRegData& data, std::string_view key) {
  auto it = data.find(LowerCase(NormalizeKey(key)));
  return it == data.end() ? nullptr : &it->second;
}

}  // namespace

TRegistryStore::TRegistryStore(std::string fileName) : FileName_(std::move(fileName)) {}

std::string TRegistryStore::DefaultFileName() { return XdgConfigHome() + "/Tabulo/registry.txt"; }

bool TRegistryStore::KeyExists(std::string_view key) const {
  // The root counts as existing even when there is no file.
  if (NormalizeKey(key).empty()) return true;
  return FindKey(Load(FileName_), key) != nullptr;
}

void TRegistryStore::CreateKey(std::string_view key) {
  std::string path = NormalizeKey(key);
  if (path.empty()) return;
  Transact(FileName_, [&](TRegData& data) {
    // An existing key is left alone and the file is not rewritten.
    if (data.count(LowerCase(path))) return false;
    EnsureKey(data, path);
    return true;
  });
}

bool TRegistryStore::ValueExists(std::string_view key, std::string_view name) const {
  std::string ignored;
  return ReadString(key, name, ignored);
}

bool TRegistryStore::ReadString(std::string_view key, std::string_view name,
                                std::string& value) const {
  TRegData data = Load(FileName_);
  const TRegKey* k = FindKey(data, key);
  if (!k) return false;
  for (const auto& [n, v] : k->Values) {
    if (!SameText(n, name)) continue;
    value = v;
    return true;
  }
  return false;
}

void TRegistryStore::WriteString(std::string_view key, std::string_view name,
                                 std::string_view value) {
  std::string path = NormalizeKey(key);
  Transact(FileName_, [&](TRegData& data) {
    // An empty path writes into the root entry, which Format writes as "[]".
    TRegKey& k = path.empty() ? data[""] : EnsureKey(data, path);
    auto it = k.Find(name);
    if (it == k.Values.end()) {
      k.Values.emplace_back(std::string(name), std::string(value));
      return true;
    }
    // The value it already has: the file stays as it is (each save is a
    // sync to the disk).
    if (it->second == value) return false;
    it->second = std::string(value);
    return true;
  });
}

std::vector<std::string> TRegistryStore::GetValueNames(std::string_view key) const {
  std::vector<std::string> names;
  TRegData data = Load(FileName_);
  if (const TRegKey* k = FindKey(data, key))
    for (const auto& v : k->Values) names.push_back(v.first);
  return names;
}

std::vector<std::string> TRegistryStore::GetKeyNames(std::string_view key) const {
  // Matching is done on lower-case paths plus a trailing backslash, so "Software" matches
  // "software\korvane" but not "softwarex". The root's prefix stays empty, so every top-level key
  // matches.
  std::string prefix = LowerCase(NormalizeKey(key));
  if (!prefix.empty()) prefix += '\\';
  std::vector<std::string> names;
  for (const auto& [lower, k] : Load(FileName_)) {
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) continue;
    // Only direct subkeys count: a further backslash after the prefix marks a deeper key, such as
    // "software\korvane\tabulo".
    if (lower.find('\\', prefix.size()) != std::string::npos) continue;
    // The name is cut from Path to keep its creation spelling. LowerCase changes only ASCII
    // letters, so the prefix has the same length in Path as in the lower-case map key.
    names.push_back(k.Path.substr(prefix.size()));
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareText(a, b) < 0;
  });
  return names;
}

bool TRegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  // A missing file means there is nothing to delete. Returning here avoids creating the folder,
  // lock file and store just to find that out.
  if (!FileExists(FileName_)) return false;
  return Transact(FileName_, [&](TRegData& data) {
    auto kt = data.find(LowerCase(NormalizeKey(key)));
    if (kt == data.end()) return false;
    auto it = kt->second.Find(name);
    if (it == kt->second.Values.end()) return false;
    kt->second.Values.erase(it);
    return true;
  });
}

bool TRegistryStore::DeleteKey(std::string_view key) {
  std::string path = LowerCase(NormalizeKey(key));
  // The root cannot be deleted, and a missing file is answered without creating anything.
  if (path.empty() || !FileExists(FileName_)) return false;
  return Transact(FileName_, [&](TRegData& data) {
    bool found = false;
    for (auto it = data.begin(); it != data.end();) {
      // Removes the key itself and every path that starts with it plus a backslash, so deleting
      // "a" removes "a\b" but not "ab".
      bool inside = it->first == path || it->first.rfind(path + '\\', 0) == 0;
      if (inside) {
        it = data.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    return found;
  });
}
