/*
 * Tests FileTree::openRegularFile and the FileDescriptor it returns. Opening a name under a
 * directory descriptor succeeds only for a regular file directly in that folder, and errno tells
 * the reason for each refusal. Opening by path follows a symbolic link at the last step only with
 * LastLink::Followed, and a pipe is refused either way without waiting for a writer. A
 * FileDescriptor moves its ownership and closes its descriptor when reset.
 */
#include "files/FileTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Makes the entry called "entry" in a folder; the folder also holds "real.txt", holding "content".
using Maker = std::function<void(const QDir& folder)>;

// A failing QVERIFY here returns only from this helper, so callers check QTest::currentTestFailed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// moveInto hands the descriptor to the QFile. "(not opened)" makes a failed comparison show the
// reason.
QByteArray readAll(FileDescriptor descriptor)
{
    QFile file;
    if (!descriptor.moveInto(file))
        return "(not opened)";
    return file.readAll();
}

} // namespace

// Needed for Maker and LastLink to serve as data columns.
Q_DECLARE_METATYPE(Maker)
Q_DECLARE_METATYPE(FileTree::LastLink)

class TestFileTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyRegularFiles_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");

        const auto nothing = [](const QDir&) {};
        QTest::newRow("regular file") << Maker(nothing) << u"real.txt"_s << 0;
        // A missing name and an empty name both give ENOENT.
        QTest::newRow("missing") << Maker(nothing) << u"entry"_s << ENOENT;
        QTest::newRow("empty name") << Maker(nothing) << QString() << ENOENT;
        QTest::newRow("symbolic link to a regular file") << Maker([](const QDir& folder) {
            QVERIFY(QFile::link(folder.filePath(u"real.txt"_s), folder.filePath(u"entry"_s)));
        }) << u"entry"_s << ELOOP;
        QTest::newRow("folder") << Maker([](const QDir& folder) { QVERIFY(folder.mkdir(u"entry"_s)); })
                                << u"entry"_s << EINVAL;
        // Opened the ordinary way, a pipe nobody writes to would hold the caller until a writer comes.
        QTest::newRow("pipe") << Maker([](const QDir& folder) {
            QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(u"entry"_s)).constData(), 0600), 0);
        }) << u"entry"_s << EINVAL;
        QTest::newRow("a path, not a name") << Maker([](const QDir& folder) {
            QVERIFY(folder.mkdir(u"entry"_s));
            writeFile(folder.filePath(u"entry/inner.txt"_s), "inner");
        }) << u"entry/inner.txt"_s << EINVAL;
    }

    void opensOnlyRegularFiles()
    {
        QFETCH(Maker, make);
        QFETCH(QString, name);
        QFETCH(int, error);
        const QTemporaryDir temporary;
        const QDir folder(temporary.path());
        writeFile(folder.filePath(u"real.txt"_s), "content");
        make(folder);
        // A QVERIFY inside make returns only from the lambda, so its failure is checked here.
        if (QTest::currentTestFailed())
            return;
        const FileDescriptor opened(
            ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY));
        QVERIFY(opened.isValid());

        // errno is cleared and read right after the call, so it reflects only openRegularFile.
        errno = 0;
        FileDescriptor file = FileTree::openRegularFile(opened, name);
        const int failure = errno;

        QCOMPARE(file.isValid(), error == 0);
        if (error == 0)
            QCOMPARE(readAll(std::move(file)), "content");
        else
            QCOMPARE(failure, error);
    }

    void aLinkAtTheLastStepIsFollowedOnlyWhenAsked_data()
    {
        QTest::addColumn<FileTree::LastLink>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("refused") << FileTree::LastLink::Refused << false;
        QTest::newRow("followed") << FileTree::LastLink::Followed << true;
    }

    void aLinkAtTheLastStepIsFollowedOnlyWhenAsked()
    {
        QFETCH(FileTree::LastLink, link);
        QFETCH(bool, opened);
        const QTemporaryDir temporary;
        const QDir folder(temporary.path());
        writeFile(folder.filePath(u"real.txt"_s), "content");
        QVERIFY(QFile::link(folder.filePath(u"real.txt"_s), folder.filePath(u"link.txt"_s)));
        // A pipe behind a followed link is refused all the same, without waiting for a writer.
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(u"pipe"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(folder.filePath(u"pipe"_s), folder.filePath(u"link.pipe"_s)));

        FileDescriptor file = FileTree::openRegularFile(folder.filePath(u"link.txt"_s), link);
        // The pipe behind a link is refused in both modes.
        const FileDescriptor pipe = FileTree::openRegularFile(folder.filePath(u"link.pipe"_s), link);

        QCOMPARE(file.isValid(), opened);
        if (opened)
            QCOMPARE(readAll(std::move(file)), "content");
        QVERIFY(!pipe.isValid());
    }

    void aDescriptorIsClosedOnceByItsOwner()
    {
        const QTemporaryDir temporary;
        writeFile(temporary.filePath(u"real.txt"_s), "content");
        FileDescriptor first = FileTree::openRegularFile(temporary.filePath(u"real.txt"_s));
        // The raw number is kept to check the descriptor's state after the move.
        const int number = first.get();
        QVERIFY(first.isValid());

        FileDescriptor second(std::move(first));
        QVERIFY(!first.isValid());
        // After the move, the descriptor is still open: fcntl succeeds.
        QVERIFY(::fcntl(number, F_GETFD) != -1);
        second.reset();
        // After reset, fcntl fails with EBADF, so the descriptor was closed.
        QCOMPARE(::fcntl(number, F_GETFD), -1);
        QCOMPARE(errno, EBADF);
    }
};

QTEST_GUILESS_MAIN(TestFileTree)
#include "tst_FileTree.moc"
