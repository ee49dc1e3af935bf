// Reads arbitrary bytes as a profile file, as UTF-16 the way Open decodes it and as UTF-8 text, then
// writes the profile back and reads that again: the written text must read back to itself.
#include "model/OrbelProfile.h"
#include "model/ProfileText.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(const QString& text)
{
    const auto profile = OrbelProfile::fromXml(text);
    if (!profile)
        return;
    QString written;
    profile->appendXml(written);
    const auto decoded = ProfileText::decode(ProfileText::encode(written));
    if (!decoded || *decoded != written) {
        std::fputs("the profile file text does not survive encoding\n", stderr);
        std::abort();
    }
    const auto reread = OrbelProfile::fromXml(written);
    if (!reread) {
        std::fputs("a written profile file cannot be read\n", stderr);
        std::abort();
    }
    QString rewritten;
    reread->appendXml(rewritten);
    if (rewritten != written) {
        std::fputs("a written profile file reads back differently\n", stderr);
        std::abort();
    }
    profile->reasonWhyNotToSave();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto text = ProfileText::decode(bytes))
        check(*text);
    check(QString::fromUtf8(bytes));
    return 0;
}
