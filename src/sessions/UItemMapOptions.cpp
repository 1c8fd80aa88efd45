/*
 * Counts items through the source set; with none bound, zero.
 */
#include "UItemMapOptions.h"

int TItemMapOptions::ItemCount() const { return FSourceSet ? FSourceSet->ItemCount() : 0; }
