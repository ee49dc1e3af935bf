#include "web/WebColor.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr float scale = 255.99998f;
constexpr qsizetype webValueLength = 7;

float componentOfByte(unsigned int byte)
{
    return static_cast<float>(byte) / scale;
}

// QColor keeps 16 bits per component, so the colour read from a byte can come back a hair below the
// point where truncation reaches that byte again. When this component is exactly what reading the next
// byte gives, that byte is the one it was read from.
int byteOfComponent(float component, quint16 stored)
{
    const int truncated = static_cast<int>(component * scale);
    const int next = truncated + 1;
    if (next <= 255 && QColor::fromRgbF(componentOfByte(next), 0, 0).rgba64().red() == stored)
        return next;
    return truncated;
}

} // namespace

QColor WebColor::fromValue(const QString& value)
{
    if (value.size() != webValueLength)
        return {};
    if (std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() > 0x7f; }))
        return {};
    const QByteArray ascii = value.toLatin1();
    unsigned int red = 0;
    unsigned int green = 0;
    unsigned int blue = 0;
    if (std::sscanf(ascii.constData(), "#%02x%02x%02x", &red, &green, &blue) != 3)
        return {};
    // sscanf takes a sign too: "-1" is a pair it reads, as a value no byte has.
    if (red > 255 || green > 255 || blue > 255)
        return {};
    return QColor::fromRgbF(componentOfByte(red), componentOfByte(green), componentOfByte(blue), 1.0f);
}

QString WebColor::toValue(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    float red = 0;
    float green = 0;
    float blue = 0;
    rgb.getRgbF(&red, &green, &blue);
    const QRgba64 stored = rgb.rgba64();
    const std::array<int, 3> bytes{byteOfComponent(red, stored.red()), byteOfComponent(green, stored.green()),
                                   byteOfComponent(blue, stored.blue())};
    QString text = QStringLiteral("#");
    for (const int byte : bytes)
        text += QString::asprintf("%02x", byte);
    return text;
}
