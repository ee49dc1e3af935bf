#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class IconFileCache;

// One favourite web site of the start page. A null QString or a null QImage means the field is absent;
// an empty string is a value of its own. Images are shared, never painted into once a link holds them.
class Link
{
public:
    // The fixed address a new link starts with, and the one written for a link without an address.
    static const QString placeholderUrl;

    // A new link titled "linkName" with the placeholder address, the shared default icon and no icon file
    // name.
    Link();

    // A new link holding the very same values (the same image object) as the given one.
    static std::shared_ptr<Link> copyOf(const Link& other);
    // A link read from one link element of the profile file, or null when the element cannot be read.
    static std::shared_ptr<Link> fromXml(const QString& text);

    // Appends this link's element of the profile file, one line.
    void appendXml(QString& text) const;

    // Writes the icon as a PNG file named iconFilename inside folder. True when nothing needed writing
    // (no icon, no usable file name) or the file was written; false when the write failed.
    bool saveIconToPath(const QString& folder) const;
    // Replaces the icon with the image in the file iconFilename inside folder, when it can be read: a
    // regular file, never a symbolic link, decoded at no more than largestDecodedSide pixels a side.
    void loadIconFromPath(const QString& folder);
    // The same from the files of one folder that many links read together: every link whose name leads
    // to one file shares that file's one image.
    void loadIconFrom(IconFileCache& files);

    // Icons are shown at most 180 pixels a side; twice that keeps any later scaling a real reduction.
    static constexpr int largestDecodedSide = 360;

    // The one default icon every link without an icon of its own shares.
    static QImage defaultIcon();
    bool hasDefaultIcon() const;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    QImage icon() const { return m_icon; }
    void setIcon(const QImage& icon) { m_icon = icon; }
    QString iconFilename() const { return m_iconFilename; }
    void setIconFilename(const QString& name) { m_iconFilename = name; }

private:
    QString m_title;
    QString m_url;
    QImage m_icon;
    QString m_iconFilename;
};

using LinkList = QList<std::shared_ptr<Link>>;
