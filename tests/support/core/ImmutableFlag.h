#pragma once

#include <QString>

// Sets the file system's immutable flag (as chattr +i does) on a file or folder for as long as it lives:
// nothing, not even root, can then rename, remove or change it. isSet() is false where the file system
// or the privileges do not allow the flag, so a test can skip clearly.
class ImmutableFlag
{
public:
    explicit ImmutableFlag(const QString& path);
    ~ImmutableFlag();
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

    bool isSet() const { return m_set; }

private:
    bool change(bool immutable);

    QString m_path;
    bool m_set = false;
};
