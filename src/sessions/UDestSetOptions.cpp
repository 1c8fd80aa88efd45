/*
 * Stores the item type and takes ownership of the destination options.
 */
#include "UDestSetOptions.h"

TDestSetOptions::TDestSetOptions(std::string itemType, std::unique_ptr<TDestOptions> destOptions)
    : FItemType(std::move(itemType)), FDestOptions(std::move(destOptions)) {}

TDestSetOptions::~TDestSetOptions() = default;
