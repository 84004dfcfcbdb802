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
        kobli.m_MacAddress = mac;
        planned.push_back({r, dxNetworkRecord(kobli)});
    }
    return planned;
}

void dxPrepareRigDiscovery(const std::vector<dxRigPlannedNode>& planned, dxDiscoveryOptions& discovery)
{
    for (const dxRigPlannedNode& p : planned)
        if (!dxRecordIsDynamic(p.record))
            discovery.targets.push_back(p.record.m_IpAddress);
    // A copy: the discovery may run on another thread than the one that planned.
    discovery.found = [planned](const dxArtNetNodeList& nodes) {
        return std::all_of(planned.begin(), planned.end(), [&nodes](const dxRigPlannedNode& p) {
            const dxArtNetNode* node = dxFindProgrammedNode(nodes, p.record);
            return node && node->replies >= p.record.m_Ports.size();
        });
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
            const dxSettingInfo* setting = dxFindSetting(f.key.c_str());
            if (f.same || (!hasBase && setting && !plan.Gives(p.row, setting->field)))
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
