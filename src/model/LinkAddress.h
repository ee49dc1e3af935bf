#pragma once

#include <QString>

// A link's address the way the saved page reads it. The page opens an address typed without a scheme
// ("www.example.org", "192.168.1.1:8080/admin") as a web site, and everything that shows or sends a
// link's address outside the page follows the same rule, so that it names the site the page opens.
namespace LinkAddress {

// The address as the page opens it: one typed without a scheme, which starts with a host name of two
// labels or more (the last one starting with a letter), an IPv4 or bracketed IPv6 address or localhost,
// with an optional port, and then ends or goes on with a path, query or fragment, gets "http://" before
// it for a number or localhost (routers and home servers rarely have a certificate) and "https://" for a
// host name, without the blanks around it and the tabs and line ends within it that a browser drops.
// Any other address comes back as it is: one with a scheme, and one the page shows as plain text ("my
// bank", "me@example.org", or a typed host the browser would refuse, such as "999.1.1.1").
QString asOpened(const QString& address);

// Whether the page opens the address at all: as opened, it is a valid address of a web site, a file, an FTP
// server or a mail address. The page shows any other address ("my bank", "notes", a script) as plain text.
bool opens(const QString& address);

} // namespace LinkAddress
