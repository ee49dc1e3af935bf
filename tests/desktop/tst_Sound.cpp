/*
 * Tests the sounds that Sound looks up by name. "Pop" must be found by its exact name, and a
 * second lookup must compare equal to the first. Its file must sit in the system's temporary
 * folder and be a 16-bit PCM WAV between 0.02 and 0.3 seconds long, with a loud peak. Playing it
 * must run the preferred player among those FakeSoundPlayers provides, and a player that never
 * exits must be ended within a bound set by Sound::playerLifetime. readWav parses the file, and
 * isRunning asks /proc whether a player process still lives.
 */
#include "FakeSoundPlayers.h"
#include "desktop/Sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The fields of a plain PCM WAV file that tell what a player will make of it.
struct WavInfo
{
    // Set only at the end of readWav, when both a fmt chunk and a non-empty data chunk were found.
    bool valid = false;
    quint16 format = 0;
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bitsPerSample = 0;
    QByteArray samples;
};

// Walks the RIFF chunks after the 12-byte header, each a 4-byte id, a 4-byte little-endian length
// and the body. An unopenable file, a wrong header or a chunk running past the end gives back an
// invalid result.
WavInfo readWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    WavInfo info;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return info;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const char* body = bytes.constData() + at + 8;
        // A truncated file stops here with valid still false, so it can never pass the checks.
        if (at + 8 + qsizetype(length) > bytes.size())
            return info;
        // The fmt body has the format tag at 0, channels at 2, rate at 4 and bits per sample at
        // 14. Requiring 16 bytes keeps every read inside the chunk.
        if (id == "fmt " && length >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            info.rate = qFromLittleEndian<quint32>(body + 4);
            info.bitsPerSample = qFromLittleEndian<quint16>(body + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.samples = QByteArray(body, length);
        }
        // A chunk of odd length is followed by one pad byte: a length of 5 moves on by 8 + 5 + 1 =
        // 14.
        at += 8 + length + (length & 1);
    }
    info.valid = haveFormat && !info.samples.isEmpty();
    return info;
}

// Alive and not a zombie waiting for its parent to take its status.
bool isRunning(qint64 pid)
{
    // No stat file means the process is gone, so the answer is false.
    QFile stat(u"/proc/%1/stat"_qs.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself hold ')' or spaces, so the last ')' is taken. The state
    // letter is two characters after it.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
}

} // namespace

class TestSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void popIsAShortAudibleSound();
    void namesWithoutASound();
    void playsThroughTheFirstPlayerFound_data();
    void playsThroughTheFirstPlayerFound();
    void aPlayerThatNeverEndsIsEnded();
};

void TestSound::popIsAShortAudibleSound()
{
    const auto pop = Sound::soundNamed(QStringLiteral("Pop"));
    QVERIFY(pop);
    QCOMPARE(pop->name(), QStringLiteral("Pop"));
    // The second lookup must compare equal to the first.
    QCOMPARE(Sound::soundNamed(QStringLiteral("Pop")), pop);

    // Beside the system's other temporary files, never in the working folder.
    QCOMPARE(QFileInfo(pop->filePath()).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    const WavInfo wav = readWav(pop->filePath());
    QVERIFY(wav.valid);
    QCOMPARE(wav.format, quint16(1)); // PCM: every player takes it
    QCOMPARE(wav.bitsPerSample, quint16(16));
    QVERIFY(wav.channels >= 1);
    // Bytes divided by 2 bytes per sample, by the channel count and by the rate: 4410 bytes of
    // mono at 44100 Hz give 0.05 seconds.
    const double seconds = double(wav.samples.size()) / (2.0 * wav.channels * wav.rate);
    QVERIFY2(seconds > 0.02 && seconds < 0.3, qPrintable(QString::number(seconds)));
    int peak = 0;
    // The samples are widened to int before std::abs, so -32768 gives 32768 without overflow.
    for (qsizetype i = 0; i + 1 < wav.samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.samples.constData() + i))));
    QVERIFY2(peak > 8000, "a pop that can be heard");
}

void TestSound::namesWithoutASound()
{
    QVERIFY(!Sound::soundNamed(QStringLiteral("Beep")));
    QVERIFY(!Sound::soundNamed(QString()));
    // The lookup tells case apart: "pop" finds nothing.
    QVERIFY(!Sound::soundNamed(QStringLiteral("pop")));
}

void TestSound::playsThroughTheFirstPlayerFound_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected"); // empty: nothing plays
    QTest::newRow("only ALSA's player") << QStringList{u"aplay"_qs} << u"aplay"_qs;
    // The choice follows a preference, not the order of the list: paplay wins although aplay comes
    // first.
    QTest::newRow("sound server before ALSA") << QStringList{u"aplay"_qs, u"paplay"_qs} << u"paplay"_qs;
    QTest::newRow("PipeWire's player") << QStringList{u"pw-play"_qs, u"aplay"_qs} << u"pw-play"_qs;
    QTest::newRow("no player at all") << QStringList{} << QString();
}

void TestSound::playsThroughTheFirstPlayerFound()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    const auto pop = Sound::soundNamed(QStringLiteral("Pop"));
    QVERIFY(pop);
    FakeSoundPlayers players(installed);
    QVERIFY(players.isValid());

    // play reports true exactly when some player is expected to run.
    QCOMPARE(pop->play(), !expected.isEmpty());
    if (expected.isEmpty()) {
        QVERIFY(players.calls().isEmpty());
        return;
    }
    // The player starts asynchronously, so the call record (program, a space, the file path) is
    // polled for.
    QTRY_COMPARE(players.calls(), QStringList{expected + u' ' + pop->filePath()});
}

void TestSound::aPlayerThatNeverEndsIsEnded()
{
    const auto pop = Sound::soundNamed(QStringLiteral("Pop"));
    QVERIFY(pop);
    // With Ending::Never, the player does not exit by itself.
    FakeSoundPlayers players({u"pw-play"_qs}, FakeSoundPlayers::Ending::Never);
    QVERIFY(players.isValid());

    QVERIFY(pop->play());
    QTRY_COMPARE(players.processIds().size(), 1);
    const qint64 player = players.processIds().first();
    QVERIFY(isRunning(player));
    // Ended by the sound's own bound, long before the application ends.
    QTRY_VERIFY_WITH_TIMEOUT(!isRunning(player), int(5 * Sound::playerLifetime.count()));
}

QTEST_GUILESS_MAIN(TestSound)
#include "tst_Sound.moc"
