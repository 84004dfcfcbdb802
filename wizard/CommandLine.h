// Command-line options of kobli-setup, parsed before the toolkit starts so that
// --help and --version work without a display.
#pragma once

#include <string>

struct dxOptions
{
    bool quitWhenShown = false;  // close the main window at the first idle moment after showing it
    // --simulate: run against a simulated node instead of USB. With --simulate=PATH
    // the node's 64-byte report data lives in the file PATH (simulatePath not empty).
    bool simulate = false;
    std::string simulatePath;
};

struct dxCommandLineResult
{
    bool run = true;      // false: print `output` and exit with `exitCode` without a window
    int exitCode = 0;
    bool toStderr = false;
    std::string output;
};

// Parses argv[1..argc-1] into options. Unknown options give run = false, exit code 2
// and a message for standard error.
dxCommandLineResult dxParseCommandLine(int argc, const char* const* argv, dxOptions& options);

// The text printed by --help.
std::string dxUsageText();
