/*
 * Keeps a map from ConvertType text to a create function, which RegisterClass fills and NewWizard
 * reads. An unknown kind is refused with a readable message instead of a null wizard.
 */
#include "UWizardRegistry.h"

#include <map>

#include "UConvertTypeOptions.h"
#include "UConvertWizard.h"
#include "UException.h"

namespace {
// The map is a function-local static, so it is built on first use and is ready for any
// registration, whatever order the static objects start in.
std::map<std::string, TWizardRegistry::TCreate>& Table() {
  static std::map<std::string, TWizardRegistry::TCreate> table;
  return table;
}
}  // namespace

void TWizardRegistry::Register(const std::string& convertType, TCreate create) {
  // operator[] replaces the entry of a kind that is already registered, so registering twice
  // leaves the last class.
  Table()[convertType] = std::move(create);
}

void TWizardRegistry::Unregister(const std::string& convertType) { Table().erase(convertType); }

bool TWizardRegistry::IsRegistered(const std::string& convertType) {
  return Table().count(convertType) != 0;
}

std::string TWizardRegistry::MissingWizardText(const std::string& convertType) {
  return "There is no wizard for " + convertType +
         " sessions in this version of Tabulo. Such a session file can still be run from the "
         "command line (tabulo session=FILE).";
}

std::unique_ptr<TConvertWizard> TWizardRegistry::NewWizard(const TConvertTypeOptions& kind,
                                                           TConvertSessionObjectFactory& names,
                                                           TSessionManager& manager,
                                                           QWidget* parent) {
  auto found = Table().find(kind.ConvertType);
  // MissingWizardText is also used by TWizardRunner when it refuses a session file, so both places
  // raise the same message.
  if (found == Table().end()) throw Exception(MissingWizardText(kind.ConvertType));
  return found->second(kind, names, manager, parent);
}
