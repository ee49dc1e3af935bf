#include "web/UrlInfo.h"

#include "web/IconFetcher.h"

#include <QHostAddress>

namespace {

// Upper case for the first character of each blank-separated word, lower case for the rest.
QString capitalized(const QString& text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        result += wordStart ? character.toUpper() : character.toLower();
        wordStart = character.at(0).isSpace();
        i += length;
    }
    return result;
}

} // namespace

QString UrlInfo::bestTitle(const QUrl& url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return {};
    // A router or a server at home is known by its address: any part of it alone says nothing.
    if (QHostAddress address; address.setAddress(host))
        return host;
    const QStringList components = host.split(QLatin1Char('.'));
    if (components.size() < 2)
        return {};
    return capitalized(components.at(components.size() - 2));
}

QUrl UrlInfo::bestIconUrl(const QUrl& url)
{
    const QString whole = url.toString(QUrl::FullyEncoded);
    const QString separator = QStringLiteral("://");
    const qsizetype schemeEnd = whole.indexOf(separator);
    QString host = url.host(QUrl::FullyEncoded);
    if (schemeEnd < 0 || host.isEmpty())
        return {};
    // An IPv6 address is a host only between brackets.
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QUrl(whole.left(schemeEnd + separator.size()) + host + QStringLiteral("/favicon.ico"),
                QUrl::StrictMode);
}

QImage UrlInfo::bestIcon(const QUrl& url)
{
    IconFetcher fetcher;
    return bestIcon(url, fetcher);
}

QImage UrlInfo::bestIcon(const QUrl& url, IconFetcher& fetcher)
{
    const QUrl iconUrl = bestIconUrl(url);
    if (!iconUrl.isValid())
        return {};
    return fetcher.fetch(iconUrl).image;
}
