// A simulated network for discovery tests: a list of interfaces, one socket whose
// sends are recorded and whose receives come from a queue of datagrams, and a clock
// that moves only when a receive waits (so a 3 s window costs no real time).
#pragma once

#include "net/NetPlatform.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct dxFakeDatagram
{
    std::vector<std::uint8_t> bytes;
    std::uint32_t from = 0;
    long long at = 0;  // the clock time it arrives
};

struct dxFakeSent
{
    std::uint32_t to = 0;
    std::uint16_t port = 0;
    std::vector<std::uint8_t> bytes;
};

class dxFakeNet : public dxNetPlatform
{
public:
    std::vector<dxNetInterface> interfaces;
    bool listFails = false;
    dxNetOpenError::Reason openFails = dxNetOpenError::None;
    std::deque<dxFakeDatagram> incoming;  // by arrival time
    std::vector<dxFakeSent> sent;
    std::vector<std::uint32_t> refused;  // sends to these fail
    long long clock = 0;
    int opened = 0;
    // Called for every datagram sent (a fake node may queue its answers).
    std::function<void(const dxFakeSent&)> onSend;

    long long Now() const { return clock; }

    bool ListInterfaces(std::vector<dxNetInterface>& out, std::string& error) override
    {
        if (listFails)
        {
            error = "listing refused";
            return false;
        }
        out = interfaces;
        return true;
    }

    std::unique_ptr<dxUdpSocket> OpenUdp(std::uint16_t port, dxNetOpenError& error) override;
};

class dxFakeSocket : public dxUdpSocket
{
public:
    explicit dxFakeSocket(dxFakeNet& net) : m_Net(net) {}

    bool SendTo(std::uint32_t address, std::uint16_t port, const std::uint8_t* data, std::size_t length,
                std::string& error) override
    {
        for (std::uint32_t r : m_Net.refused)
            if (r == address)
            {
                error = "unreachable";
                return false;
            }
        m_Net.sent.push_back({address, port, std::vector<std::uint8_t>(data, data + length)});
        if (m_Net.onSend)
            m_Net.onSend(m_Net.sent.back());
        return true;
    }

    dxReceiveStatus Receive(std::uint8_t* buffer, std::size_t capacity, int timeoutMs, std::size_t& length,
                            std::uint32_t& from, std::string& /*error*/) override
    {
        if (!m_Net.incoming.empty() && m_Net.incoming.front().at <= m_Net.clock + timeoutMs)
        {
            dxFakeDatagram d = std::move(m_Net.incoming.front());
            m_Net.incoming.pop_front();
            if (d.at > m_Net.clock)
                m_Net.clock = d.at;
            length = std::min(capacity, d.bytes.size());
            std::copy(d.bytes.begin(), d.bytes.begin() + static_cast<std::ptrdiff_t>(length), buffer);
            from = d.from;
            return dxReceiveStatus::Datagram;
        }
        m_Net.clock += timeoutMs;
        return dxReceiveStatus::TimedOut;
    }

private:
    dxFakeNet& m_Net;
};

inline std::unique_ptr<dxUdpSocket> dxFakeNet::OpenUdp(std::uint16_t /*port*/, dxNetOpenError& error)
{
    if (openFails != dxNetOpenError::None)
    {
        error = {openFails, "Address already in use"};
        return nullptr;
    }
    ++opened;
    return std::make_unique<dxFakeSocket>(*this);
}

// a.b.c.d as a 32-bit address.
constexpr std::uint32_t dxIp(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}
