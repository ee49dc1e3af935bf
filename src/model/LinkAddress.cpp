#include "model/LinkAddress.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

// The address as a browser's parser reads it: without the blanks and control characters around it, and
// without the tabs and line ends within it.
QString cleaned(const QString& address)
{
    static const QRegularExpression around(QStringLiteral("^[\\x{0}-\\x{20}]+|[\\x{0}-\\x{20}]+\\z"));
    static const QRegularExpression within(QStringLiteral("[\\t\\n\\r]"));
    return QString(address).remove(around).remove(within);
}

// The host an address typed without a scheme starts with, or a null string when it has a scheme or is no
// web address. "localhost:3000" and "example.org:8080" would read as schemes of their own without it.
QString typedHost(const QString& address)
{
    static const QRegularExpression host(
        QStringLiteral("^(localhost|\\d{1,3}(?:\\.\\d{1,3}){3}|\\[[0-9a-f:.]*\\]|"
                       "(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+\\p{L}[\\p{L}\\p{N}-]*\\.?)"
                       "(?::\\d{1,5})?(?=[/?#]|\\z)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = host.match(cleaned(address));
    return match.hasMatch() ? match.captured(1) : QString();
}

bool isNumberOrLocalhost(const QString& host)
{
    static const QRegularExpression plain(QStringLiteral("^(?:localhost|[\\d.]+|\\[.*\\])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(host).hasMatch();
}

// An IPv4 address with a number above 255, which a browser refuses.
bool isNumberOutOfRange(const QString& host)
{
    static const QRegularExpression number(QStringLiteral("^[\\d.]+$"));
    if (!number.match(host).hasMatch())
        return false;
    const QStringList parts = host.split(QLatin1Char('.'));
    return std::any_of(parts.begin(), parts.end(), [](const QString& part) { return part.toInt() > 255; });
}

} // namespace

QString LinkAddress::asOpened(const QString& address)
{
    const QString host = typedHost(address);
    if (host.isNull())
        return address;
    const QString scheme = isNumberOrLocalhost(host) ? QStringLiteral("http://") : QStringLiteral("https://");
    const QString opened = scheme + cleaned(address);
    // A browser refuses a port or an address number out of range (the parser here checks the port), and
    // the page then shows the address as text.
    if (isNumberOutOfRange(host) || !QUrl(opened).isValid())
        return address;
    return opened;
}

bool LinkAddress::opens(const QString& address)
{
    // Scripts and data would run code or show content the user did not choose.
    static const QStringList openable{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                      QStringLiteral("file"), QStringLiteral("mailto")};
    const QUrl url(cleaned(asOpened(address)), QUrl::StrictMode);
    return url.isValid() && openable.contains(url.scheme());
}
