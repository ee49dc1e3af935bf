#pragma once

#include <QHostAddress>
#include <QList>
#include <utility>

// The address ranges of the user's own machine and networks, as opposed to the internet: loopback,
// link-local, private, shared, reserved, multicast and unspecified addresses, IPv4 and IPv6, IPv4
// addresses written as IPv6 ones included. A site on the internet must not make us send requests into
// them: a page that names an icon on a router or a cloud's metadata address would reach every user's
// local network through us.
class PrivateNetworks
{
public:
    using Subnet = std::pair<QHostAddress, int>;

    // No ranges at all.
    PrivateNetworks() = default;
    explicit PrivateNetworks(QList<Subnet> subnets) : m_subnets(std::move(subnets)) {}

    // Every range that is no address on the internet.
    static PrivateNetworks standard();

    bool contains(const QHostAddress& address) const;

private:
    QList<Subnet> m_subnets;
};
