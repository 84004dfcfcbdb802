// The system's own network binding. On Linux this runs in a network namespace of
// its own (see CMakeLists.txt) with 2.0.0.1/8 on loopback; under Wine it lists what
// Wine reports and opens a socket, sending nothing.
#include "net/Discovery.h"
#include "net/NetPlatform.h"

#include <gtest/gtest.h>

TEST(NativeNet, ListsInterfaces)
{
    std::vector<dxNetInterface> interfaces;
    std::string error;
    ASSERT_TRUE(dxNetPlatform::Native().ListInterfaces(interfaces, error)) << error;
    for (const dxNetInterface& i : interfaces)
        EXPECT_NE(i.address, 0u) << i.name;
#ifndef _WIN32
    bool testNetwork = false;
    for (const dxNetInterface& i : interfaces)
        testNetwork = testNetwork || (i.address == 0x02000001u && i.mask == 0xFF000000u);
    EXPECT_TRUE(testNetwork) << "2.0.0.1/8 of the test namespace not listed";
#endif
}

#ifdef _WIN32
TEST(NativeNet, OpensASocket)
{
    // An ephemeral port: nothing here takes the host's Art-Net port or sends anything.
    dxNetOpenError error;
    EXPECT_TRUE(dxNetPlatform::Native().OpenUdp(0, error)) << error.text;
}
#else
TEST(NativeNet, OpensTheArtNetPortShared)
{
    dxNetOpenError error;
    std::unique_ptr<dxUdpSocket> a = dxNetPlatform::Native().OpenUdp(dxARTNET_PORT, error);
    ASSERT_TRUE(a) << error.text;
    std::unique_ptr<dxUdpSocket> b = dxNetPlatform::Native().OpenUdp(dxARTNET_PORT, error);
    EXPECT_TRUE(b) << "a second socket on the port: " << error.text;
}

TEST(NativeNet, DirectedBroadcastReachesEverySharedSocket)
{
    dxNetOpenError error;
    std::unique_ptr<dxUdpSocket> listener = dxNetPlatform::Native().OpenUdp(dxARTNET_PORT, error);
    std::unique_ptr<dxUdpSocket> sender = dxNetPlatform::Native().OpenUdp(dxARTNET_PORT, error);
    ASSERT_TRUE(listener && sender) << error.text;
    const std::vector<std::uint8_t> poll = dxBuildArtPoll();
    std::string text;
    ASSERT_TRUE(sender->SendTo(0x02FFFFFFu, dxARTNET_PORT, poll.data(), poll.size(), text)) << text;
    std::uint8_t buffer[64];
    std::size_t length = 0;
    std::uint32_t from = 0;
    ASSERT_EQ(listener->Receive(buffer, sizeof buffer, 5000, length, from, text), dxReceiveStatus::Datagram) << text;
    EXPECT_TRUE(dxIsArtPoll(buffer, length));
    EXPECT_EQ(from, 0x02000001u);
    // Nothing more: a receive with nothing waiting times out.
    EXPECT_EQ(listener->Receive(buffer, sizeof buffer, 0, length, from, text), dxReceiveStatus::TimedOut);
}
#endif
