// The item map of a session with one item: nothing to show or check.
#pragma once

#include "UItemMapController.h"

class TNullItemMapController : public TItemMapController {};
