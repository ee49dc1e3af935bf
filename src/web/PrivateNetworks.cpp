#include "web/PrivateNetworks.h"

PrivateNetworks PrivateNetworks::standard()
{
    static const char* const ranges[] = {
        "0.0.0.0/8",      // this network, the unspecified address among them
        "10.0.0.0/8",     // private
        "100.64.0.0/10",  // shared, behind a provider's address translation
        "127.0.0.0/8",    // loopback
        "169.254.0.0/16", // link-local, clouds' metadata services among them
        "172.16.0.0/12",  // private
        "192.0.0.0/24",   // protocol assignments
        "192.168.0.0/16", // private
        "198.18.0.0/15",  // benchmarking
        "224.0.0.0/3",    // multicast, reserved and broadcast
        "::/127",         // unspecified and loopback
        "fc00::/7",       // unique local
        "fe80::/10",      // link-local
        "fec0::/10",      // site-local, as older networks still use it
        "ff00::/8",       // multicast
    };
    QList<Subnet> subnets;
    for (const char* range : ranges)
        subnets.append(QHostAddress::parseSubnet(QLatin1String(range)));
    return PrivateNetworks(subnets);
}

bool PrivateNetworks::contains(const QHostAddress& address) const
{
    // An IPv4 address written as an IPv6 one (::ffff:10.0.0.1) is the IPv4 address.
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    const QHostAddress plain = isIPv4 ? QHostAddress(ipv4) : address;
    for (const Subnet& subnet : m_subnets) {
        if (plain.isInSubnet(subnet))
            return true;
    }
    return false;
}
