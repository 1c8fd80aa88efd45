// File and folder helpers of the system. Every failure raises an Exception
// whose message begins with "Cannot create " (writing) or "Cannot open "
// (reading), followed by the file name in double quotes and the reason.
#pragma once

#include <functional>
#include <string>
#include <string_view>

bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& path);

// Creates every missing folder of path, level by level. Raises
// "Cannot create \"<path>\". <reason>" when a level cannot be made.
void ForceFolders(const std::string& path);

// The whole file as bytes.
std::string ReadTextFile(const std::string& fileName);

// Replaces the file's content by text and a line break ("\r\n").
void WriteTextLine(const std::string& fileName, std::string_view text);

// Replaces the file's content by bytes so that a reader sees either the old
// or the new content, never a mix: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over
// the target. An existing file keeps its permission bits.
void AtomicWriteFile(const std::string& fileName, std::string_view bytes);

// Rewrites the file in one go through writers that take a file name (an
// ini file written section by section): write gets a temporary copy of the
// file (empty when there is none) in the same folder and writes into it;
// the copy is then flushed to disk and renamed over the file. When write
// raises, or the copy cannot be made or put in place, the file stays as it
// was and the copy is removed. The copy starts with the file's permission
// bits (0644 for a new file); write may narrow them (RestrictToOwner).
void AtomicRewriteFile(const std::string& fileName,
                       const std::function<void(const std::string& copy)>& write);

// Makes the file readable and writable by its owner only, creating it
// empty when missing, so that secrets written to it afterwards (also through
// AtomicWriteFile, which keeps the bits) are never readable by others.
void RestrictToOwner(const std::string& fileName);

// The folder part of a path without the trailing separator ("" for none),
// and the name part.
std::string ExtractFileDir(const std::string& path);
std::string ExtractFileName(const std::string& path);

// A path named inside a file (a database, log or SQL file named by a session
// or workspace file) means the same place wherever the program starts: a
// relative path is taken beside baseFile (made absolute first) and the
// result is normalised. Empty and absolute paths are returned as they are.
std::string ResolveBesideFile(const std::string& path, const std::string& baseFile);
