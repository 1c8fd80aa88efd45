/*
 * Publishes the given factory globally for the lifetime of this object.
 */
#include "UPublishedSessionObjectFactory.h"

#include "UConvertSessionObjectFactory.h"

TPublishedSessionObjectFactory::TPublishedSessionObjectFactory(
    TConvertSessionObjectFactory* factory)
    : FFactory(factory) {
  GlobalSessionObjectFactory = factory;
}

TPublishedSessionObjectFactory::~TPublishedSessionObjectFactory() {
  // Clears only its own entry, so a factory published later stays published.
  if (GlobalSessionObjectFactory == FFactory) GlobalSessionObjectFactory = nullptr;
}
