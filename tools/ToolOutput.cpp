/*
 * Writes text as UTF-8 to standard output or standard error, and reports a failed write to
 * standard output on standard error.
 */
#include "ToolOutput.h"

#include <QByteArray>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool write(const QByteArray& bytes, std::FILE* stream)
{
    const size_t size = static_cast<size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stream) == size;
    // The stream is flushed before the checks so that errors delayed by buffering, such as a
    // closed pipe, count; all three checks must pass.
    return std::fflush(stream) == 0 && written && std::ferror(stream) == 0;
}

} // namespace

bool ToolOutput::printOut(const QString& text)
{
    // errno is cleared first so a stale value is not reported; if it is still zero after the
    // failure, the generic "write error" is shown.
    errno = 0;
    if (write(text.toUtf8(), stdout))
        return true;
    const int error = errno;
    printError(
        QStringLiteral("rizava-tool: cannot write to standard output: %1")
            .arg(error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("write error")));
    return false;
}

void ToolOutput::printError(const QString& line)
{
    write(line.toUtf8() + '\n', stderr);
}
