// Reads arbitrary bytes as the JSON that rizava-tool build takes. Whatever it accepts, what show would
// print for it must read back to the same text.
#include "ProfileJson.h"
#include "model/OrbelProfile.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A folder with one small image, so that inputs naming "icon.png" as an icon file reach the image
    // reader and the polishing; any other name is missing.
    static QTemporaryDir images;
    static const bool imageWritten = [] {
        QImage image(12, 8, QImage::Format_ARGB32);
        image.fill(0x80ff0000);
        return image.save(images.filePath(QStringLiteral("icon.png")));
    }();
    if (!imageWritten) {
        std::fputs("cannot write the image fixture\n", stderr);
        std::abort();
    }

    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto profile = ProfileJson::profileFromJson(json, images.path(), error);
    if (!profile) {
        if (error.isEmpty()) {
            std::fputs("a refused input has no reason\n", stderr);
            std::abort();
        }
        return 0;
    }
    const QString shown = ProfileJson::toJson(*profile);
    QString again;
    const auto reread = ProfileJson::profileFromJson(shown.toUtf8(), images.path(), again);
    if (!reread) {
        std::fputs("JSON that show prints cannot be read back\n", stderr);
        std::abort();
    }
    // The icon key is ignored on reading, so only the second round must give the same text.
    const QString shownAgain = ProfileJson::toJson(*reread);
    QString third;
    const auto rereadAgain = ProfileJson::profileFromJson(shownAgain.toUtf8(), images.path(), third);
    if (!rereadAgain || ProfileJson::toJson(*rereadAgain) != shownAgain) {
        std::fputs("JSON that show prints reads back differently\n", stderr);
        std::abort();
    }
    return 0;
}
