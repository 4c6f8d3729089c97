// A shared panel reaching up into the views above it.
#pragma once
#include "editor/view/MainControl.h"
