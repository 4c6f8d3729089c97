#pragma once
#include "editor/panels/shared/ModulePanel.h"
