/*
 * Builds a tables-to-tables view configuration with only the base controllers; it adds no
 * controllers or hooks of its own.
 */
#include "UXToNConvertSessionViewConfiguration.h"

TXToNConvertSessionViewConfiguration::TXToNConvertSessionViewConfiguration(
    TConvertSession& session, TConvertUIPackage& package, TWizardObjectFactory& factory,
    TSessionManager& manager)
    : TConvertSessionViewConfiguration(session, package, factory, manager) {
  Build();
}
