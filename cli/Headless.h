// The commands that run without a window: --list, --read, --write, --verify, --set
// and the clone loop (--write FILE --repeat). They use the device object, the HID
// link on the process-wide default binding (a simulated one with --simulate) and
// the configuration file code, exactly as the wizard does.
#pragma once

#include "cli/CommandLine.h"

#include <functional>
#include <iosfwd>
#include <string>

class dxKobli;
struct dxProgramResult;

// What the commands need from outside: how to pass time while waiting for a node,
// and whether the user asked to stop (Ctrl+C). Tests and benchmarks inject their own.
struct dxHeadlessHooks
{
    // Lets about `ms` milliseconds pass. Returns false when the user interrupted.
    std::function<bool(int ms)> pause;
    // True once the user asked to stop.
    std::function<bool()> interrupted;
    // Milliseconds between two looks for a node appearing or going away.
    int pollMs = 100;
    // The exit code for the stop the user asked for (128 + the signal's number);
    // unset: dxEXIT_INTERRUPTED.
    std::function<int()> stopCode;
    // How long programming waits for another program to let go of the node before
    // saying it is busy.
    int lockWaitMs = 3000;
};

// Hooks on the real clock that stop at SIGINT (installed here, once).
dxHeadlessHooks dxProcessHooks();

// Runs options.command (not Wizard). Data (settings, node lines, differences, the
// loop's summary) goes to `out` and never depends on the language; messages go to
// `err` in the user's language (the translations installed). The toolkit's base must be
// initialised; no display is needed. Returns a dxExitCode.
int dxRunHeadless(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks);

// Chooses the node a command works on before it connects: with --serial, `kobli`
// takes only the node reporting that serial (dxKobli::PickSerial); without it, two
// or more nodes present that can be read are named on `err` (every node present,
// with why one cannot be read) with how to choose (dxEXIT_USAGE), as no command may
// pick one of them silently. dxEXIT_OK otherwise.
int dxChooseNode(dxKobli& kobli, const dxOptions& options, std::ostream& err);

// Puts /dev/null, opened for reading only, on standard input, output or error when
// the program was started with one of them closed: a file the program opens later
// (a node, a .kob file) must never take their place and receive the output, and
// writing to them must fail, so that the failure is seen (dxFinishOutput).
void dxReserveStandardStreams();

// Makes every file-name conversion of the toolkit (wxConvFileName) exact for names
// that are not UTF-8: their bytes are kept (as private-use characters inside a
// wxString) and given back unchanged, so that such a name given as an argument names
// its file, whatever the locale. Call before any path is converted. POSIX only;
// Windows names are wide text already.
void dxUseExactFileNames();

// Flushes standard output (std::cout and stdout) and checks every write to it.
// Returns `rc` when all output got out; otherwise names the failure on standard
// error and returns dxEXIT_BAD_INPUT, or `rc` when the command had failed already
// (a node that failed, a signal): the more serious status is kept.
int dxFinishOutput(int rc);

// The outcome of dxKobli::ProgramAndVerify for the command line: empty when
// programmed, otherwise what failed, settings named by their keys ("verify: the
// node did not keep name, led", "port1.universe: ...; nothing was programmed").
std::string dxProgramFailure(const dxProgramResult& result);
// dxEXIT_OK, dxEXIT_BAD_INPUT for settings the model refused (nothing was sent), or
// dxEXIT_PROGRAM when the node refused, went away or did not keep the settings.
int dxProgramExitCode(const dxProgramResult& result);
