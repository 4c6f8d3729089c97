#pragma once

// Test data folders and the build's own programs, named by the build
// relative to the running test program's folder (the build's folder, or
// bench/ for a benchmark), so that the same test compiles to the same object
// in every clone and build folder and a compiler cache shared between them
// serves it.  The build defines each name as a call of this function;
// the answer is an absolute, normalised path that lives as long as the
// program.
const char* SvBuildTreePath(const char* relativeToProgramFolder);
