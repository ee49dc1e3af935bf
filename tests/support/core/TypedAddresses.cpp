/*
 * Holds a table of texts typed into an address bar, each with the URL it should open, or a null
 * string for text that must not open as an address. Host names without a scheme expect https,
 * while IPv4 numbers, localhost and bracketed IPv6 expect plain http. Host names are expected in
 * lower case, and a non-ASCII host in its ASCII form. The rejected cases cover bare words,
 * malformed numbers and ports, user and password parts, and script or data schemes hidden by
 * capitals, control characters, line ends, character references or percent-encoding.
 */
#include "TypedAddresses.h"

// Builds a fresh list on each call. Each entry holds a label, the text as typed, and the expected
// URL string.
QList<TypedAddresses::Case> TypedAddresses::cases()
{
    return {
        // A host name without a scheme is a web site, reached over https.
        {"host name", QStringLiteral("www.wikipedia.org"), QStringLiteral("https://www.wikipedia.org/")},
        {"host and path", QStringLiteral("news.example.com/today"),
         QStringLiteral("https://news.example.com/today")},
        {"port, query, fragment, capitals", QStringLiteral("Shop.Example.COM:8443/cart?id=7#top"),
         QStringLiteral("https://shop.example.com:8443/cart?id=7#top")},
        {"non-ASCII host", QStringLiteral("bücher.example/neu"),
         QStringLiteral("https://xn--bcher-kva.example/neu")},
        {"blanks after", QStringLiteral("www.example.org \t\n"), QStringLiteral("https://www.example.org/")},
        // Routers and home servers: numbers and localhost, over plain http.
        {"IPv4 address", QStringLiteral("192.168.1.1"), QStringLiteral("http://192.168.1.1/")},
        {"IPv4 address, port and path", QStringLiteral("10.0.0.2:8080/admin"),
         QStringLiteral("http://10.0.0.2:8080/admin")},
        {"localhost and port", QStringLiteral("localhost:3000"), QStringLiteral("http://localhost:3000/")},
        {"LOCALHOST and path", QStringLiteral("LOCALHOST/status"), QStringLiteral("http://localhost/status")},
        {"bracketed IPv6", QStringLiteral("[::1]:8080/x"), QStringLiteral("http://[::1]:8080/x")},
        {"numbers starting a host name", QStringLiteral("1.2.3.4.example.com"),
         QStringLiteral("https://1.2.3.4.example.com/")},
        // An address with a scheme opens as before.
        {"https", QStringLiteral("https://secure.example/a"), QStringLiteral("https://secure.example/a")},
        // Not the address of a web site.
        {"one word", QStringLiteral("notes"), QString()},
        {"mail address without its scheme", QStringLiteral("me@example.org"), QString()},
        {"three numbers", QStringLiteral("1.2.3"), QString()},
        {"number out of range", QStringLiteral("999.1.1.1"), QString()},
        {"port out of range", QStringLiteral("example.com:99999"), QString()},
        {"space inside the host", QStringLiteral("ex ample.com"), QString()},
        {"user and password", QStringLiteral("user:secret@host.example"), QString()},
        // Scripts and other schemes, disguised or not.
        {"script", QStringLiteral("javascript:rizavaCanary('plain')"), QString()},
        {"script in capitals", QStringLiteral("JAVASCRIPT:rizavaCanary('capitals')"), QString()},
        {"script after a control character", QStringLiteral("\u0001javascript:rizavaCanary('control')"),
         QString()},
        {"script split by a line end", QStringLiteral("java\nscript:rizavaCanary('line end')"), QString()},
        {"script as a character reference", QStringLiteral("&#106;avascript:rizavaCanary('entity')"),
         QString()},
        {"script percent-encoded", QStringLiteral("%6Aavascript:rizavaCanary('percent')"), QString()},
        {"script after a host-like name", QStringLiteral("localhost:rizavaCanary('host')"), QString()},
        {"data", QStringLiteral("data:text/html,<script>rizavaCanary('data')</script>"), QString()},
        {"other scheme", QStringLiteral("vbscript:msgbox(1)"), QString()},
    };
}
