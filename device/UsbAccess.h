// What a Linux user runs so that their account may open the node: the udev rule
// shipped with the program (packaging/70-kobli.rules), installed where udev reads
// it, then udev told to apply it. Plain text, for the Detect page and the command line.
#pragma once

#include <string>
#include <vector>

// The rule file's name, in the build tree and where udev reads rules.
extern const char* const dxUDEV_RULE_NAME;  // "70-kobli.rules"

// The rule's one line for the compiled-in identifiers (the line of the shipped file).
std::string dxKobliUdevRuleLine();

struct dxUsbAccessPlaces
{
    // Rule files that udev already reads, if any (e.g. /usr/lib/udev/rules.d/70-kobli.rules).
    std::string installedRule;
    // The rule shipped with this program but not installed (the build tree's copy).
    std::string shippedRule;
};

// Where the rule is on this system: udev's folders (/etc, /usr/lib, /lib) first,
// then packaging/70-kobli.rules beside the running program.
dxUsbAccessPlaces dxFindUsbAccessPlaces();

// The shell commands, one per line, that install the rule (copying the shipped
// file, or writing the rule line when no file is at hand; nothing when it is
// installed already) and make udev apply it. Replugging the node comes after.
std::string dxUsbAccessCommands(const dxUsbAccessPlaces& places);

// Whether a udev rule of ours is how this system gives access to the node (Linux);
// then `commands` are dxUsbAccessCommands of the places found (empty once the rule is
// installed). False where access is the system's own matter (Windows).
bool dxUsbAccessAdvice(std::string& commands);
