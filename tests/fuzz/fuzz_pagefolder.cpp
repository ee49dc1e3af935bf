// Reads arbitrary bytes as a whole page folder: the bytes up to the first "--icon--" are the profile file,
// each stretch after one is the next icon file (icon_1.png, icon_2.png, ...). Opening must never fail
// in any other way than returning no profile, every icon must come out at most the largest decoded size,
// and links naming the same file must share its one image.
#include "model/OrbelProfile.h"
#include "model/PageFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray separator = "--icon--";

void failWith(const char* message)
{
    std::fputs(message, stderr);
    std::abort();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir base;
    const QString page = base.filePath(QStringLiteral("page.rizava"));
    QDir(page).removeRecursively();
    if (!QDir().mkpath(page + QStringLiteral("/icons")))
        failWith("cannot make the page folder\n");

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype at = bytes.indexOf(separator);
    if (!writeFile(page + QStringLiteral("/rizava.xml"), at < 0 ? bytes : bytes.left(at)))
        failWith("cannot write the profile file\n");
    for (int number = 1; at >= 0; ++number) {
        const qsizetype start = at + separator.size();
        at = bytes.indexOf(separator, start);
        const QByteArray icon = at < 0 ? bytes.mid(start) : bytes.mid(start, at - start);
        if (!writeFile(page + QStringLiteral("/icons/icon_%1.png").arg(number), icon))
            failWith("cannot write an icon file\n");
    }

    const auto profile = OrbelProfile::fromPageFolder(base.path(), QStringLiteral("page.rizava"));
    if (!profile)
        return 0;
    QHash<QString, qint64> imageOfFile;
    for (const auto& orbel : *profile->orbels()) {
        for (const auto& link : *orbel->links()) {
            const QImage icon = link->icon();
            if (icon.width() > Link::largestDecodedSide || icon.height() > Link::largestDecodedSide)
                failWith("an icon was decoded larger than the largest decoded size\n");
            if (link->hasDefaultIcon())
                continue;
            const auto known = imageOfFile.constFind(link->iconFilename());
            if (known == imageOfFile.cend())
                imageOfFile.insert(link->iconFilename(), icon.cacheKey());
            else if (*known != icon.cacheKey())
                failWith("two links naming one icon file hold different images\n");
        }
    }
    profile->reasonWhyNotToSave();
    return 0;
}
