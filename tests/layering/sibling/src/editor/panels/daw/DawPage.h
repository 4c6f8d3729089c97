// A DAW-screen panel reaching into the user screen's folder: the two screens
// are siblings and share code only through panels/shared.
#pragma once
#include "editor/panels/user/UserPage.h"
