/*
 * Writes links or orbels to Rizava's clipboard format, which is a QDataStream with a fixed marker,
 * a version and a kind byte, and adds URI-list, plain-text and HTML copies for other programs.
 * Reading refuses the whole payload when the header does not match or any count or item fails.
 * Read text passes through ProfileText::enteredText, and an icon is kept only within the decoded
 * size limit. webAddresses separately accepts plain text only when every word in it is an http or
 * https address.
 */
#include "views/LinkMimeData.h"

#include "imaging/ImageFileReader.h"
#include "model/ProfileText.h"
#include "views/UriList.h"

#include <QBuffer>
#include <QDataStream>
#include <QMimeData>
#include <QRegularExpression>
#include <optional>

const QString LinkMimeData::mimeType = QStringLiteral("application/x-rizava-links");

namespace {

// Compared with the first value read back; data lacking it is treated as not this format.
constexpr quint32 magic = 0x525a4c4b;
constexpr quint32 version = 1;
// Pinned for both writing and reading, so the encoding does not depend on the Qt version running.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

enum class Kind : quint8
{
    Links,
    Orbels
};

// The fewest bytes one item takes in the stream: a count claiming more items than the rest of the data
// could hold is refused before anything is made.
constexpr qint64 smallestLink = 3 * 4;
// An orbel's title length plus its link count.
constexpr qint64 smallestOrbel = 4 + 4;

QByteArray iconData(const Link& link)
{
    // The default icon is left out so the reader's link keeps its own default instead of a frozen
    // copy.
    if (link.hasDefaultIcon() || link.icon().isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    link.icon().save(&buffer, "PNG");
    return png;
}

void writeLinks(QDataStream& stream, const LinkList& links)
{
    stream << quint32(links.size());
    for (const auto& link : links)
        stream << link->title() << link->url() << iconData(*link);
}

bool countFits(QDataStream& stream, quint32 count, qint64 smallestItem)
{
    // The product is taken in 64 bits, so even the largest quint32 count cannot overflow.
    return stream.status() == QDataStream::Ok &&
           qint64(count) * smallestItem <= stream.device()->bytesAvailable();
}

QImage readIcon(const QByteArray& png)
{
    constexpr int side = Link::largestDecodedSide;
    if (png.isEmpty())
        return {};
    // The pixel limit is the square of the side, and the check below also refuses a picture with
    // either side above the limit.
    const QImage icon = ImageFileReader::readLargestData(png, qint64(side) * side);
    return icon.width() <= side && icon.height() <= side ? icon : QImage();
}

std::shared_ptr<Link> readLink(QDataStream& stream)
{
    QString title;
    QString url;
    QByteArray png;
    stream >> title >> url >> png;
    auto link = std::make_shared<Link>();
    // Another program may have written the data: nothing reaches the page that typing could not.
    link->setTitle(ProfileText::enteredText(title));
    link->setUrl(ProfileText::enteredText(url));
    if (const QImage icon = readIcon(png); !icon.isNull())
        link->setIcon(icon);
    return link;
}

std::optional<LinkList> readLinks(QDataStream& stream)
{
    quint32 count = 0;
    stream >> count;
    if (!countFits(stream, count, smallestLink))
        return std::nullopt;
    LinkList links;
    // A cut-short stream stops the loop, and the list is then dropped whole instead of being
    // returned in part.
    for (quint32 n = 0; n < count && stream.status() == QDataStream::Ok; ++n)
        links.append(readLink(stream));
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return links;
}

std::optional<OrbelList> readOrbels(QDataStream& stream)
{
    quint32 count = 0;
    stream >> count;
    if (!countFits(stream, count, smallestOrbel))
        return std::nullopt;
    OrbelList orbels;
    for (quint32 n = 0; n < count; ++n) {
        QString title;
        stream >> title;
        std::optional<LinkList> links = readLinks(stream);
        // One bad orbel discards every orbel read before it.
        if (!links)
            return std::nullopt;
        auto orbel = std::make_shared<Orbel>();
        orbel->setTitle(ProfileText::enteredText(title));
        *orbel->links() = *links;
        orbels.append(orbel);
    }
    return orbels;
}

QString htmlList(const LinkList& links)
{
    QString html = QStringLiteral("<ul>\n");
    for (const auto& link : links)
        html += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                    .arg(link->url().toHtmlEscaped(), link->title().toHtmlEscaped());
    return html + QStringLiteral("</ul>\n");
}

std::unique_ptr<QMimeData> makeMimeData(const QByteArray& own, const LinkList& links, const QString& html)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(LinkMimeData::mimeType, own);
    // Other programs get the addresses as the table shows them; a link without one, or with one that is no
    // URL, is left out.
    QByteArray uriList;
    QStringList lines;
    for (const auto& link : links) {
        const QUrl url(link->url());
        if (!url.isValid() || url.isEmpty())
            continue;
        // Lines end in CRLF, as the URI-list format requires; the plain text below uses newlines
        // and keeps each address exactly as typed.
        uriList += url.toEncoded() + "\r\n";
        lines.append(link->url());
    }
    mimeData->setData(UriList::mimeType, uriList);
    mimeData->setText(lines.join(QLatin1Char('\n')));
    mimeData->setHtml(html);
    return mimeData;
}

void startStream(QDataStream& stream, Kind kind)
{
    stream.setVersion(streamVersion);
    stream << magic << version << quint8(kind);
}

} // namespace

std::unique_ptr<QMimeData> LinkMimeData::fromLinks(const LinkList& links)
{
    QByteArray own;
    QDataStream stream(&own, QIODevice::WriteOnly);
    startStream(stream, Kind::Links);
    writeLinks(stream, links);
    return makeMimeData(own, links, htmlList(links));
}

std::unique_ptr<QMimeData> LinkMimeData::fromOrbels(const OrbelList& orbels)
{
    QByteArray own;
    QDataStream stream(&own, QIODevice::WriteOnly);
    startStream(stream, Kind::Orbels);
    stream << quint32(orbels.size());
    LinkList allLinks;
    QString html;
    for (const auto& orbel : orbels) {
        const LinkList& links = *orbel->links();
        stream << orbel->title();
        writeLinks(stream, links);
        allLinks += links;
        html += QStringLiteral("<h3>%1</h3>\n").arg(orbel->title().toHtmlEscaped()) + htmlList(links);
    }
    return makeMimeData(own, allLinks, html);
}

LinkMimeData::Content LinkMimeData::content(const QMimeData& mimeData)
{
    const QByteArray own = mimeData.data(mimeType);
    QDataStream stream(own);
    stream.setVersion(streamVersion);
    quint32 readMagic = 0;
    quint32 readVersion = 0;
    quint8 kind = 0;
    stream >> readMagic >> readVersion >> kind;
    // A different version is refused whole, with no attempt to read it.
    if (stream.status() != QDataStream::Ok || readMagic != magic || readVersion != version)
        return {};
    Content content;
    // An unknown kind byte leaves the content empty.
    if (kind == quint8(Kind::Links)) {
        if (std::optional<LinkList> links = readLinks(stream))
            content.links = *links;
    } else if (kind == quint8(Kind::Orbels)) {
        if (std::optional<OrbelList> orbels = readOrbels(stream))
            content.orbels = *orbels;
    }
    return content;
}

QList<QUrl> LinkMimeData::webAddresses(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QList<QUrl> urls;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts)) {
        const QUrl url(word);
        // Lower-cased so that "HTTPS" counts as well.
        const QString scheme = url.scheme().toLower();
        // All or nothing: one address followed by a plain word gives an empty list, since that
        // word has no scheme or host.
        if (!url.isValid() || url.host().isEmpty() ||
            (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
            return {};
        urls.append(url);
    }
    return urls;
}
