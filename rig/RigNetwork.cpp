#include "rig/RigNetwork.h"

#include "device/Kobli.h"
#include "device/KobliSettings.h"
#include "rig/RigPlan.h"

#include <algorithm>

std::vector<dxRigPlannedNode> dxPlannedNodes(const dxRigPlan& plan, dxKobli* base)
{
    std::vector<dxRigPlannedNode> planned;
    for (std::size_t r = 0; r < plan.RowCount(); ++r)
    {
        std::array<std::uint8_t, 6> mac{};
        if (!plan.Mac(r, mac))
            continue;
        dxKobli kobli;
        if (base)
            kobli.CopyFrom(base);
        dxApplyPlanRow(plan, r, kobli);
        // The row's node: the record keeps the hardware address last read, and none was.
        dxKobliRecord record = kobli.BuildRecord();
        record.m_MacAddress = mac;
        planned.push_back({r, record});
    }
    return planned;
}

void dxPrepareRigDiscovery(const std::vector<dxRigPlannedNode>& planned, dxDiscoveryOptions& discovery)
{
    for (const dxRigPlannedNode& p : planned)
        if (!dxRecordIsDynamic(p.record))
            discovery.targets.push_back(p.record.m_IpAddress);
    // Done once every planned node has answered for each of its ports. Asked after every
    // reply (two per node): looking at every row each time made a rig of 1,000 nodes
    // cost seconds. A row that has answered almost always stays answered, so the look
    // goes on from the first row still awaited, and all rows are looked at again only
    // once the last one has answered. (A copy of the rows: the discovery may run on
    // another thread than the one that planned.)
    const auto answered = [](const dxArtNetNodeList& nodes, const dxRigPlannedNode& p) {
        const dxArtNetNode* node = dxFindProgrammedNode(nodes, p.record);
        return node && node->replies >= p.record.m_Ports.size();
    };
    discovery.found = [planned, answered, awaited = std::size_t(0)](const dxArtNetNodeList& nodes) mutable {
        while (awaited < planned.size() && answered(nodes, planned[awaited]))
            ++awaited;
        if (awaited < planned.size())
            return false;
        for (std::size_t row = 0; row < planned.size(); ++row)
            if (!answered(nodes, planned[row]))
            {
                awaited = row;  // its node's own address answered later, with fewer replies so far
                return false;
            }
        return true;
    };
    discovery.finishMs = 500;
}

dxRigNetworkComparison dxCompareRigWithNetwork(const dxRigPlan& plan, const std::vector<dxRigPlannedNode>& planned,
                                               bool hasBase, const dxArtNetNodeList& nodes)
{
    dxRigNetworkComparison comparison;
    for (const dxRigPlannedNode& p : planned)
    {
        dxRigNodeState state;
        state.row = p.row;
        state.mac = p.record.m_MacAddress;
        const dxArtNetNode* node = dxFindProgrammedNode(nodes, p.record);
        if (!node)
        {
            comparison.rows.push_back(state);
            continue;
        }
        state.node = *node;
        for (const dxNetworkFinding& f : dxCompareWithNode(p.record, *node))
        {
            // A setting the row leaves empty is the node's own: nothing was planned.
            if (f.same || (!hasBase && !plan.Gives(p.row, f.setting->field)))
                continue;
            state.differences.push_back(f);
        }
        state.result = state.differences.empty() ? dxRigNodeState::AsPlanned : dxRigNodeState::Differs;
        comparison.rows.push_back(std::move(state));
    }
    for (const dxArtNetNode& node : nodes.Nodes())
        if (std::none_of(planned.begin(), planned.end(),
                         [&node](const dxRigPlannedNode& p) { return p.record.m_MacAddress == node.mac; }))
            comparison.unknown.push_back(node);
    return comparison;
}
