/*
 * Checks which addresses a download may ask for and which redirects it may follow.
 */
#include "web/IconTransport.h"

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

} // namespace

bool IconTransport::fetchable(const QUrl& url)
{
    return url.isValid() && isWebScheme(url.scheme());
}

bool IconTransport::redirectAllowed(const QUrl& from, const QUrl& to)
{
    if (!to.isValid() || !isWebScheme(to.scheme()) || to.host().isEmpty())
        return false;
    // http to https passes; https to http is refused.
    return !(from.scheme() == QStringLiteral("https") && to.scheme() != QStringLiteral("https"));
}
