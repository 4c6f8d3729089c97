// The views use the screens below them.
#pragma once
#include "editor/panels/daw/DawPage.h"
#include "editor/services/EditorServices.h"
