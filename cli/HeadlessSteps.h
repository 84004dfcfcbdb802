// The steps the commands without a window share, split by job over the cli/ files
// (NodeListing, Waiting, OneNode, CloneLoop, Process; Headless.cpp dispatches). Internal to
// kobli_cli.
#pragma once

#include "device/SafeFile.h"
#include "Object/Utf8.h"
#include "cli/Headless.h"
#include "cli/RigCommands.h"
#include "cli/HeadlessSettings.h"
#include "cli/NetworkCommands.h"
#include "config/ConfigFile.h"
#include "device/DeviceIds.h"
#include "device/HidPlatform.h"
#include "device/Kobli.h"
#include "net/KobliOnNetwork.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

namespace dxHeadless {

// Every listed interface with the node's identifiers, each with whether it opens.
std::vector<dxHidMatch> MatchingNodes();

bool NodePresent();

// One message on standard error, after the program's name.
void Say(std::ostream& err, const wxString& message);

wxString NoSuchSerial(unsigned long serial);

// "permission denied (Permission denied)": the link's reason and the system's own text.
std::string OpenReason(const dxHidOpenError& error);

// "cannot be opened: permission denied (Permission denied)", the field of --list,
// which stays the same in every language.
std::string OpenFailure(const dxHidOpenError& error);

// The same as prose in the user's language, with the system's own text after it.
wxString OpenFailureText(const dxHidOpenError& error, bool present);

// A node's path as --list shows it: the bytes the system gave, each one that is no
// text as \xNN. A simulated node's path is UTF-8 text in which such bytes are kept
// as private-use characters; they are turned back into the bytes first.
std::string ShownPath(const std::string& path);

struct ListedNode
{
    std::string path;
    bool readable = false;
    std::string reason;  // when not readable
    unsigned serial = 0;
    std::string name;
};

// Every node present, each read through the link and the device object as the wizard
// reads one: the link opens the first node only, the list shows them all.
std::vector<ListedNode> ListNodes();

int RunList(const dxOptions& options, std::ostream& out, std::ostream& err);

enum class WaitResult
{
    Done,
    TimedOut,
    Interrupted,
};

// Looks for `condition` every pollMs until it holds, `limitMs` have passed (a
// negative limit waits without end) or the user interrupts. Time is what the hooks
// let pass, so a test or benchmark decides how long a wait takes.
WaitResult WaitFor(const std::function<bool()>& condition, long long limitMs, const dxHeadlessHooks& hooks);

long long WaitLimitMs(const dxOptions& options);

// A path argument as the file system names it: its bytes through the file-name
// conversion, so that a name that is not UTF-8 still names its file.
wxString FilePath(const std::string& bytes);

// A message of the configuration file code, shown as dxFileMessage shows it.
std::string FileMessage(const dxConfigResult& result);

int StopCode(const dxHeadlessHooks& hooks);

// Connects `kobli` to the node present (the one of --serial), waiting as --wait
// allows. Returns dxEXIT_OK, dxEXIT_NO_NODE or dxEXIT_USAGE (several nodes and no
// --serial) with the message written, or the stop code.
int ConnectNode(dxKobli& kobli, const dxOptions& options, std::ostream& err, const dxHeadlessHooks& hooks);

// Takes the connected node for this program alone and reads it again under the
// lock, so that no other program's record lands between this read and the
// programming and its check (a lost update). The lock lasts until the link closes.
int LockNode(dxKobli& kobli, std::ostream& err, const dxHeadlessHooks& hooks);

// The file of --write or --verify loaded into `kobli`; dxEXIT_BAD_INPUT with the
// message written when it cannot be used.
int LoadFile(dxKobli& kobli, const dxOptions& options, std::ostream& err);

// A refusal of what the user asked for, in the words of the command: --verify
// compares nothing, the others program nothing.
std::string NothingDone(const dxOptions& options, const std::string& message);

// Checks the file and the settings before any node is touched, on a scratch object.
int CheckInputs(const dxOptions& options, std::ostream& err);

// Loads the file (if any) and the settings on top of what the node holds. Reading
// judges only the settings given, not what the node holds (RefusedOnNode).
int ApplyInputs(dxKobli& kobli, const dxOptions& options, const std::vector<std::string>& settings, std::ostream& err);

// Reading is how a node is backed up and inspected, so a node holding values that
// could not be programmed back (set by other means, an erased record) is still read,
// printed and saved as it is; each such value is named on `err`. True when any was.
bool RefusedOnNode(const dxKobli& kobli, const std::vector<std::string>& settings, std::ostream& err);

int RunSingle(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks);

// --check-network alone: the node read over USB (waiting as --wait allows), then
// checked on the network.
int RunCheckNetworkAlone(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks);

std::string PortText(const bxEnumProperty& type, const bxUIntProperty& id);

// Moves one port's universe up by `step` (counted without wrapping around).
std::string StepUniverse(const char* key, bxUIntProperty& id, unsigned long long step);

// The number of node `index` (0 for the first) of the loop, as --name shows it.
unsigned long long NodeNumber(const dxOptions& options, unsigned index);

// Node number `index` (0 for the first) of the loop: the file's settings with the
// name, universes and address it gets. Empty when the node could take them, else why
// not (nothing of `node` may then be programmed).
std::string PlanNode(dxKobli& node, const dxKobli& planned, const dxOptions& options, unsigned index);

int RunLoop(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks);

}  // namespace dxHeadless
