// The network commands of the command line: --discover (every Art-Net node that
// answers) and --check-network (is the programmed node live as programmed?), with
// the reachability advice. They send nothing unless run; with --simulate the
// simulated node answers for as long as they run.
#pragma once

#include "cli/Headless.h"

#include <iosfwd>

struct dxKobliRecord;

// --discover [--json] [--timeout SECONDS]: one line (or JSON object) per node.
// Returns dxEXIT_OK when a node answered, dxEXIT_NO_NODE when none did or nothing
// could be sent, the stop code (hooks.stopCode) when the user interrupted: the nodes
// heard so far are printed and said to be a partial list.
int dxRunDiscover(const dxOptions& options, std::ostream& out, std::ostream& err, const dxHeadlessHooks& hooks);

// Waits up to options.checkSeconds for the node with the record's hardware address
// and compares what it reports: dxEXIT_OK all as programmed, dxEXIT_PROGRAM when a
// setting differs (each named on `out`), dxEXIT_NO_NODE when it was not seen (with
// the reachability advice on `err`), or the stop code when the user interrupted
// (what was compared so far is printed and said to be partial).
int dxRunNetworkCheck(const dxKobliRecord& record, const dxOptions& options, std::ostream& out, std::ostream& err,
                      const dxHeadlessHooks& hooks);

// Before programming: the reachability advice for the record about to be sent, on
// `err`, when this computer is not in the node's network. Sends nothing.
void dxAdviseReachability(const dxKobliRecord& record, std::ostream& err);
