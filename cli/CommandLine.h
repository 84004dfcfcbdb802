// Command-line options of kobli-setup, parsed before the toolkit starts so that
// --help, --version and the headless commands work without a display.
#pragma once

#include <string>
#include <vector>

// What the program does when started.
enum class dxCommand
{
    Wizard,        // the window
    List,          // --list
    Read,          // --read [FILE]
    Write,         // --write FILE, or --set alone (program what was read plus the settings)
    Verify,        // --verify FILE
    Discover,      // --discover: Art-Net nodes on the network
    CheckNetwork,  // --check-network alone: the node's settings read over USB, checked on the network
};

// Exit codes of the headless commands (the window always ends with 0).
enum dxExitCode
{
    dxEXIT_OK = 0,
    dxEXIT_USAGE = 1,
    dxEXIT_NO_NODE = 2,       // no node, or present but not accessible
    dxEXIT_PROGRAM = 3,       // program or verify failed, or the node differs (--verify)
    dxEXIT_BAD_INPUT = 4,     // unusable file, key or value, or output that could not be written
    dxEXIT_INCOMPLETE = 5,    // the clone loop ended with fewer nodes programmed than --count
    dxEXIT_READ_REFUSED = 6,  // read, but the node holds values that cannot be programmed (each named)
    // Ended by a signal, as the shell reports it: 128 + the signal's number.
    dxEXIT_INTERRUPTED = 130,  // SIGINT (Ctrl+C)
    dxEXIT_TERMINATED = 143,   // SIGTERM
};

struct dxOptions
{
    bool quitWhenShown = false;  // close the main window at the first idle moment after showing it
    // --simulate: run against simulated nodes instead of USB. Each --simulate=PATH
    // adds a node whose 64-byte report data lives in the file PATH; without any
    // PATH (or when a plain --simulate comes last) one node in memory.
    bool simulate = false;
    std::vector<std::string> simulatePaths;

    dxCommand command = dxCommand::Wizard;
    std::string file;                   // --read FILE (may be empty), --write FILE, --verify FILE
    std::vector<std::string> settings;  // --set KEY=VALUE, in the order given
    bool json = false;                  // --json: --read and --list print one JSON value
    double waitSeconds = 0;             // --wait: how long to wait for a node to appear
    bool repeat = false;                // --repeat: the clone loop (with --write)
    unsigned count = 0;                 // --count: nodes to program (at least 1), 0 = until interrupted
    std::string nameTemplate;           // --name: "%n" becomes the node's number
    bool hasNameTemplate = false;
    unsigned start = 1;         // --start: number of the first node
    unsigned universeStep = 0;  // --universe-step: added to both universes per node
    unsigned ipStep = 0;        // --ip-step: added to a static address per node
    bool hasIpStep = false;
    bool sameIp = false;         // --same-ip: every node of the loop gets the file's static address
    double discoverSeconds = 3;  // --timeout: how long --discover listens
    bool checkNetwork = false;   // --check-network: after --write/--set, or alone
    double checkSeconds = 10;    // its SECONDS: how long to wait for the node to answer
    unsigned serial = 0;         // --serial: the node to work on when several are plugged in
    bool hasSerial = false;

    bool Headless() const { return command != dxCommand::Wizard; }
};

struct dxCommandLineResult
{
    bool run = true;  // false: print `output` and exit with `exitCode` without a window
    int exitCode = 0;
    bool toStderr = false;
    std::string output;
};

// Parses argv[1..argc-1] into options. Unknown options, missing, empty or malformed
// arguments and options that do not go together give run = false, exit code
// dxEXIT_USAGE and a message for standard error. The values of --set are only
// split here; their keys and values are checked when the command runs.
dxCommandLineResult dxParseCommandLine(int argc, const char* const* argv, dxOptions& options);

// The text printed by --help, made from the same table of options the parser uses.
std::string dxUsageText();
