/*
 * Keeps the process-wide platform in an atomic pointer and derives broadcast addresses and mask
 * prefix lengths.
 */
#include "net/NetPlatform.h"

#include <atomic>

namespace {
std::atomic<dxNetPlatform*> g_Default{nullptr};
}

dxUdpSocket::~dxUdpSocket() = default;
dxNetPlatform::~dxNetPlatform() = default;

std::uint32_t dxNetInterface::Broadcast() const
{
    if (mask >= 0xFFFFFFFEu)
        return 0;
    return address | ~mask;
}

dxNetPlatform& dxNetPlatform::Default()
{
    dxNetPlatform* platform = g_Default.load();
    return platform ? *platform : Native();
}

void dxNetPlatform::SetDefault(dxNetPlatform* platform)
{
    g_Default = platform;
}

int dxMaskPrefix(std::uint32_t mask)
{
    int bits = 0;
    while (bits < 32 && (mask & (0x80000000u >> bits)))
        ++bits;
    // 0xFFFF0000 gives 16; 0xFF00FF00 counts 8 but differs from 0xFF000000, so -1.
    const std::uint32_t expected = bits == 0 ? 0 : ~0u << (32 - bits);
    return mask == expected ? bits : -1;
}
