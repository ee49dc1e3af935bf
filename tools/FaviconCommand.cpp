/*
 * Runs the favicon command. It checks that the argument is an absolute URL, prints the URL's best
 * title, has SiteIconFinder search the site through an IconFetcher, and saves the polished image.
 * reasonFor turns the favicon fetch's outcome into the text of the failure message, taking the
 * figures it quotes from the fetcher's own limits.
 */
#include "FaviconCommand.h"

#include "ToolOutput.h"
#include "imaging/ImageOps.h"
#include "web/IconFetcher.h"
#include "web/SiteIconFinder.h"
#include "web/UrlInfo.h"

#include <QUrl>

namespace {

int fail(int status, const QString& message)
{
    ToolOutput::printError(QStringLiteral("rizava-tool favicon: ") + message);
    return status;
}

// Image means success and has no reason, so it falls out of the switch to the empty string, as
// would any value not listed.
QString reasonFor(IconFetcher::Outcome outcome, const IconFetcher::Limits& limits)
{
    switch (outcome) {
    case IconFetcher::Outcome::Image:
        break;
    case IconFetcher::Outcome::UnsupportedScheme:
        return QStringLiteral("only http and https are fetched");
    case IconFetcher::Outcome::NetworkError:
        return QStringLiteral("the server could not be reached");
    case IconFetcher::Outcome::HttpError:
        return QStringLiteral("the server gave no file");
    case IconFetcher::Outcome::TimedOut:
        return QStringLiteral("not complete within %1 ms").arg(limits.timeout.count());
    case IconFetcher::Outcome::TooLarge:
        return QStringLiteral("more than %1 bytes").arg(limits.maxBodyBytes);
    case IconFetcher::Outcome::TooManyRedirects:
        return QStringLiteral("more than %1 redirects").arg(limits.maxRedirects);
    case IconFetcher::Outcome::RedirectRefused:
        return QStringLiteral("a redirect to a less safe address");
    case IconFetcher::Outcome::NotAnImage:
        return QStringLiteral("no readable image");
    case IconFetcher::Outcome::PrivateAddress:
        return QStringLiteral("it leads into a private network, which the address given is not in");
    }
    return {};
}

} // namespace

// Reads a default-constructed Limits. Integer division shows the timeout in whole seconds and the
// body size in whole MiB, dropping any remainder.
QString faviconLimits()
{
    const IconFetcher::Limits limits;
    return QStringLiteral("the whole search within %1 s; at most %2 redirects a request, never from\n"
                          "https to http; a reply of at most %3 MiB; an image of at most %4 pixels")
        .arg(limits.timeout.count() / 1000)
        .arg(limits.maxRedirects)
        .arg(limits.maxBodyBytes / (1024 * 1024))
        .arg(limits.maxImagePixels);
}

int runFaviconCommand(const QStringList& args)
{
    if (args.size() != 2)
        return fail(2, QStringLiteral("usage: rizava-tool favicon URL OUT.png"));
    const QUrl url(args.at(0), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return fail(2, QStringLiteral("not an absolute address: %1").arg(args.at(0)));

    // The title is printed before any fetch, so it appears even when no icon is found. A failed
    // write to standard output ends with status 1.
    if (!ToolOutput::printOut(UrlInfo::bestTitle(url) + QLatin1Char('\n')))
        return 1;

    // iconUrl is only checked for a host and quoted in the message; SiteIconFinder searches from
    // url itself.
    const QUrl iconUrl = UrlInfo::bestIconUrl(url);
    if (!iconUrl.isValid())
        return fail(1, QStringLiteral("no icon: the address has no host"));
    IconFetcher fetcher;
    const SiteIconFinder::Found found = SiteIconFinder(fetcher).find(url);
    // The favicon's own failure says most about an address that gives nothing at all.
    if (found.image.isNull())
        return fail(1, QStringLiteral("no icon at %1 (%2), nor one the page declares")
                           .arg(iconUrl.toString(), reasonFor(found.faviconOutcome, fetcher.limits())));
    // The source goes to standard error, leaving the title as the only line on standard output.
    ToolOutput::printError(QStringLiteral("rizava-tool favicon: icon from ") + found.description());
    if (!ImageOps::saveImage(ImageOps::polishLinkIcon(found.image), args.at(1)))
        return fail(1, QStringLiteral("could not write %1").arg(args.at(1)));
    return 0;
}
