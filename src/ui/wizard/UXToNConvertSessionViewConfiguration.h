// The view configuration of a tables-to-tables session: the controllers
// of every session; the table map follows the source and the destination.
#pragma once

#include "UConvertSessionViewConfiguration.h"

class TXToNConvertSessionViewConfiguration : public TConvertSessionViewConfiguration {
 public:
  TXToNConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package,
                                       TWizardObjectFactory& factory, TSessionManager& manager);
};
