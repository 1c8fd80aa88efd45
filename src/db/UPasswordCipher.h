// The stored-password cipher of earlier versions: passwords they wrote to
// the registry or to a session file are read back with DecryptPassword (new
// ones are sealed by TPasswordStore). The format is fixed by files already
// written: single DES in ECB mode under a key taken from the MD5 digest of a
// pass phrase, rendered as lowercase hex. It hides a password from a casual look; it is
// not protection against anyone who has the program.
#pragma once

#include <string>
#include <string_view>

// The pass phrase the key is derived from when no other is configured.
inline constexpr const char* kDefaultPasswordPassPhrase = "80613";

// The pass phrase in effect: "Security"/"PasswordPassPhrase" of
// "config.ini" when set there, else kDefaultPasswordPassPhrase.
std::string PasswordPassPhrase();

// Enciphers a password for storage; an empty password gives an empty text.
// Raises "Error: the last char is NULL char." for a password ending in
// U+0000, and refuses a password with characters above U+00FF (only the low
// byte of each character is stored, so such a password would read back as
// a different one).
std::string EncryptPassword(std::string_view plain);
std::string EncryptPassword(std::string_view plain, std::string_view passPhrase);
// The password of a stored text; an empty text gives an empty password.
// Raises "Error: not a Hex String" for a text that is not hex.
std::string DecryptPassword(std::string_view hex);
std::string DecryptPassword(std::string_view hex, std::string_view passPhrase);

// MD5 over the first n bytes of the text's UTF-16LE code units, n being the
// text's length in UTF-16 code units, as 32 upper-case hex digits. (For a
// 5-character phrase only its first 5 bytes take part: that is the format.)
std::string Md5HexUpper(std::string_view text);

// Single DES in ECB mode over the low byte of each character (UTF-16 code
// unit) of the text, padded with U+0000 to a multiple of 8 characters; the
// key is the low bytes of the first 8 characters of keyText (padded with
// U+0000). Result: lowercase hex.
std::string DesEncryptToHex(std::string_view plain, std::string_view keyText);
// The inverse: hex pairs to bytes (an odd last digit is ignored), whole
// blocks deciphered (a trailing partial block is dropped), each byte one
// character U+0000-U+00FF, trailing U+0000 removed. Result: UTF-8.
std::string DesDecryptFromHex(std::string_view hex, std::string_view keyText);
