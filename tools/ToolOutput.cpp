#include "ToolOutput.h"

#include <QByteArray>
#include <cstdio>

const QString ToolOutput::loadFailedMessage = QStringLiteral(
    "The orbels profile you're trying to load is too weird. I can't make heads or tails of it :(");

namespace {

void write(const QByteArray& bytes, std::FILE* stream)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void ToolOutput::printOut(const QString& text)
{
    write(text.toUtf8(), stdout);
}

void ToolOutput::printError(const QString& line)
{
    write(line.toUtf8() + '\n', stderr);
}
