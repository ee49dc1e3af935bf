#pragma once

class QFile;

// A file descriptor of the operating system, closed when it goes. Moves, never copies: exactly one owner
// closes it.
class FileDescriptor
{
public:
    // Takes descriptor over; -1 (or any negative number) is no descriptor.
    explicit FileDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }
    // Closes the descriptor held, if any, and takes descriptor over.
    void reset(int descriptor = -1);
    // Gives the descriptor up without closing it; this holds none afterwards.
    int release();
    // Hands the descriptor to file, opened for reading, which closes it from then on. False, the descriptor
    // still held here, when file cannot take it.
    bool moveInto(QFile& file);

private:
    int m_descriptor;
};
