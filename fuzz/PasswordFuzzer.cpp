// Hex and stored-password deciphering on hostile text: hex that decodes
// encodes back to the same digits, a stored password that is no hex is
// refused with the system's message, and a password that can be stored
// reads back unchanged.
#include <string>

#include "FuzzSupport.h"
#include "UException.h"
#include "UPasswordCipher.h"
#include "UStrUtils.h"

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);

  std::string bytes;
  if (HexToBytes(text, bytes))
    fuzz::Check(BytesToHex(bytes) == Lower(text), "decoded hex encodes back to its digits");

  for (const std::string_view phrase : {std::string_view(kDefaultPasswordPassPhrase), text}) {
    try {
      (void)DecryptPassword(text, phrase);
    } catch (const Exception& e) {
      fuzz::Check(e.Message() == "Error: not a Hex String",
                  "only a text that is no hex is refused");
    }
  }

  std::string stored;
  try {
    stored = EncryptPassword(text, kDefaultPasswordPassPhrase);
  } catch (const Exception&) {
    return 0;  // a password the stored format cannot hold is refused
  }
  fuzz::Check(DecryptPassword(stored, kDefaultPasswordPassPhrase) == text,
              "a stored password reads back unchanged");
  return 0;
}
