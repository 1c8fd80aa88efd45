#include "UTryEncryptionAlgorithms.h"

#include "UEncryptedDatabase.h"
#include "UException.h"
#include "UPageCipher.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

namespace {

constexpr char kAlgorithm[] = "EncryptionAlgorithm";
constexpr char kKey[] = "EncryptionKey";
constexpr char kDefault[] = "leDefault";

// The algorithm that a connection with the given options enciphers its file
// with, as its canonical name; empty for a plain connection or an unknown
// name.
std::string EffectiveAlgorithm(const TUniConnection& connection) {
  if (connection.SpecificOptions().Values(kKey).empty()) return "";
  const std::string name = Trim(connection.SpecificOptions().Values(kAlgorithm));
  if (!IsEncryptionAlgorithmName(name) && !name.empty()) return "";
  return EffectiveEncryptionAlgorithm(name, connection.Database());
}

std::string ConnectAsAsked(TUniConnection& connection) {
  // Read before connecting: "leDefault" for a new file depends on its
  // being missing or empty.
  const std::string name = EffectiveAlgorithm(connection);
  connection.Connect();
  if (!name.empty()) connection.SpecificOptions().SetValue(kAlgorithm, name);
  return name;
}

}  // namespace

std::string TryEncryptionAlgorithms(TUniConnection& connection) {
  if (connection.Connected()) return EffectiveAlgorithm(connection);
  TStringList& options = connection.SpecificOptions();
  const std::string& password = connection.Password();
  if (Trim(password).empty()) {
    options.SetValue(kAlgorithm, kDefault);
    options.SetValue(kKey, "");
    return ConnectAsAsked(connection);
  }

  options.SetValue(kKey, password);
  const std::vector<std::string> names =
      EncryptionAlgorithmNamesFor(InspectDatabaseFile(connection.Database()));
  if (names.empty()) {
    options.SetValue(kAlgorithm, kDefault);
    return ConnectAsAsked(connection);
  }

  // A try whose key check failed says nothing about the file; any other
  // failure (a damaged file, a lock, a cipher this build cannot use) tells
  // more than a later "wrong key", so the first of those is reported.
  std::string lastMismatch;
  std::string otherError;
  // The tries of one format family share one derivation of the password.
  TPageCipher::TDerivationScope derivations;
  for (const std::string& name : names) {
    options.SetValue(kAlgorithm, name);
    try {
      connection.Connect();
      return name;
    } catch (const EEncryptionKeyMismatch& e) {
      lastMismatch = e.Message();
    } catch (const Exception& e) {
      if (otherError.empty()) otherError = e.Message();
    }
  }
  throw Exception(otherError.empty() ? lastMismatch : otherError);
}
