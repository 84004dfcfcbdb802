// Standard output for a windowed program started from a console.
#pragma once

// On Windows a windowed program gets no standard output or error when started
// from a console window, so --help, --version and the trace lines would vanish.
// Attaches to the parent's console, if there is one, and points whichever of
// stdout and stderr has no handle at it; streams that already lead somewhere (a
// pipe, a file) are left alone. Does nothing elsewhere, and nothing on failure.
void dxUseParentConsole();
