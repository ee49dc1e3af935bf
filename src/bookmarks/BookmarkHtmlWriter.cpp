/*
 * Builds bookmark HTML text from a page: a heading taken from the page's title, then one <H3>
 * folder with its own <DL> for each orbel and one <A> for each link. Titles and addresses are
 * HTML-escaped, and icons are inlined as base64 PNG data URLs. The text is returned as UTF-8.
 */
#include "bookmarks/BookmarkHtmlWriter.h"

#include "model/LinkAddress.h"

#include <QBuffer>

namespace {

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString iconDataUrl(const QImage& icon)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A null icon or a failed PNG encoding gives an empty string, so write() leaves the ICON
    // attribute out.
    if (icon.isNull() || !icon.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

} // namespace

QByteArray BookmarkHtmlWriter::write(const OrbelProfile& profile)
{
    const QString title = escaped(profile.title());
    QString text = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                  "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                                  "<TITLE>%1</TITLE>\n<H1>%1</H1>\n<DL><p>\n")
                       .arg(title);
    // A page without an orbel list still gets its heading and an empty outer list.
    if (profile.orbels()) {
        for (const auto& orbel : *profile.orbels()) {
            text += QStringLiteral("    <DT><H3>%1</H3>\n    <DL><p>\n").arg(escaped(orbel->title()));
            for (const auto& link : *orbel->links()) {
                text += QStringLiteral("        <DT><A HREF=\"%1\"")
                            .arg(escaped(LinkAddress::asOpened(link->url())));
                // The default image is the page's stand-in for a missing icon, no icon of the site: a
                // browser shows its own stand-in instead, and an import again gives the default image.
                const QString icon = link->hasDefaultIcon() ? QString() : iconDataUrl(link->icon());
                if (!icon.isEmpty())
                    text += QStringLiteral(" ICON=\"%1\"").arg(icon);
                text += QStringLiteral(">%1</A>\n").arg(escaped(link->title()));
            }
            // Each folder's list is closed after its links, so folders never nest inside one
            // another.
            text += QStringLiteral("    </DL><p>\n");
        }
    }
    text += QStringLiteral("</DL><p>\n");
    return text.toUtf8();
}
