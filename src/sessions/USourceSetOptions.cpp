/*
 * Holds the item kind and owns the one source options object; the base ignores the names of
 * succeeded items.
 */
#include "USourceSetOptions.h"

TSourceSetOptions::TSourceSetOptions(std::string itemType,
                                     std::unique_ptr<TSourceOptions> sourceOptions)
    : FItemType(std::move(itemType)), FSourceOptions(std::move(sourceOptions)) {}

TSourceSetOptions::~TSourceSetOptions() = default;

void TSourceSetOptions::MarkSucceededItems(const TStringList& /*names*/) {}
