#include "PolishCommand.h"

#include "imaging/ImageFileReader.h"
#include "imaging/ImageOps.h"

#include <QTextStream>

namespace {

// Pictures above the pipeline's largest icon are scaled down to it; decoding at twice that keeps the
// scaling a real reduction.
constexpr int decodedSide = 2 * ImageOps::largestLinkIconSide;

int fail(int status, const QString& message)
{
    QTextStream(stderr) << "rizava-tool polish: " << message << '\n';
    return status;
}

} // namespace

int runPolishCommand(const QStringList& args)
{
    if (args.size() != 2)
        return fail(2, QStringLiteral("usage: rizava-tool polish IMAGE OUT.png"));
    QString error;
    const QImage image = ImageFileReader::read(args.at(0), &error, decodedSide, decodedSide);
    if (image.isNull())
        return fail(2, error);
    if (!ImageOps::saveImage(ImageOps::polishLinkIcon(image), args.at(1)))
        return fail(1, QStringLiteral("could not write %1").arg(args.at(1)));
    return 0;
}
