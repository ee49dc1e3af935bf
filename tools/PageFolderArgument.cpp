#include "PageFolderArgument.h"

#include "ToolOutput.h"
#include "model/OrbelProfile.h"

#include <QDir>

PageFolderArgument::PageFolderArgument(QString base, QString name)
    : m_base(std::move(base)), m_name(std::move(name))
{}

std::optional<PageFolderArgument> PageFolderArgument::fromPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == absolute.size() - 1)
        return std::nullopt;
    const QString base = slash == 0 ? QStringLiteral("/") : absolute.left(slash);
    return PageFolderArgument(base, absolute.mid(slash + 1));
}

std::shared_ptr<OrbelProfile> PageFolderArgument::readProfile(const QString& path)
{
    const std::optional<PageFolderArgument> folder = fromPath(path);
    std::shared_ptr<OrbelProfile> profile;
    if (folder)
        profile = OrbelProfile::fromPageFolder(folder->base(), folder->name());
    if (!profile)
        ToolOutput::printError(ToolOutput::loadFailedMessage);
    return profile;
}
