// The rig compared with the network: what each row of a plan that has a mac plans, as
// the record its node would show, and each row's node as it answered (as planned,
// differing, not seen), plus the nodes that answered but are no row of the plan.
// Shared by the command line's check and the rig window; neither prints here.
#pragma once

#include "device/KobliRecord.h"
#include "net/ArtNet.h"
#include "net/Discovery.h"
#include "net/KobliOnNetwork.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class dxKobli;
class dxRigPlan;

// A row with a mac and the record its node would show with the row applied.
struct dxRigPlannedNode
{
    std::size_t row;  // index below the header
    dxKobliRecord record;
};

// Every row with a mac, in plan order; `base` gives what empty cells leave (may be null).
std::vector<dxRigPlannedNode> dxPlannedNodes(const dxRigPlan& plan, dxKobli* base);

// Polls the planned static addresses too, and ends the window once every planned node
// has answered for each of its ports (and a moment more for late replies).
void dxPrepareRigDiscovery(const std::vector<dxRigPlannedNode>& planned, dxDiscoveryOptions& discovery);

// One planned row as the network shows it.
struct dxRigNodeState
{
    enum Result
    {
        AsPlanned,
        Differs,
        NotSeen,
    };
    std::size_t row = 0;  // index below the header
    std::array<std::uint8_t, 6> mac{};
    Result result = NotSeen;
    dxArtNetNode node;                          // what answered (empty when not seen)
    std::vector<dxNetworkFinding> differences;  // the planned settings the node shows otherwise
};

struct dxRigNetworkComparison
{
    std::vector<dxRigNodeState> rows;   // in the order of `planned`
    std::vector<dxArtNetNode> unknown;  // answered, but no row's mac, in the order they answered
};

// Compares each planned row with the nodes that answered. Without a base, a setting the
// row leaves empty is the node's own: it is not compared.
dxRigNetworkComparison dxCompareRigWithNetwork(const dxRigPlan& plan, const std::vector<dxRigPlannedNode>& planned,
                                               bool hasBase, const dxArtNetNodeList& nodes);
