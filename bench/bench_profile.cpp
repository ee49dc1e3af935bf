#include "model/OrbelProfile.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int linksPerOrbel = 20;
constexpr int iconSide = 180;
// Icons are shared between links a few at a time, so 10,000 links do not need 10,000 images in memory;
// each link still writes and reads a file of its own.
constexpr int distinctIcons = 16;

// A 180 x 180 icon with the gradients and shapes of a real one, so PNG coding does real work.
QImage makeIcon(int seed)
{
    QImage icon(iconSide, iconSide, QImage::Format_ARGB32);
    for (int y = 0; y < iconSide; ++y)
        for (int x = 0; x < iconSide; ++x)
            icon.setPixel(x, y, qRgb((x * 7 + seed * 31) % 256, (y * 5 + seed * 17) % 256, (x ^ y) % 256));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((seed * 23) % 360, 200, 220));
    painter.drawEllipse(30 + seed % 20, 30, 110, 110);
    return icon;
}

// A page of linkCount links, 20 to an orbel, each with its own icon file name.
std::shared_ptr<OrbelProfile> makeProfile(int linkCount)
{
    QList<QImage> icons;
    for (int i = 0; i < distinctIcons; ++i)
        icons.append(makeIcon(i));
    auto profile = std::make_shared<OrbelProfile>();
    profile->setTitle(QStringLiteral("Benchmark page"));
    std::shared_ptr<Orbel> orbel;
    for (int i = 0; i < linkCount; ++i) {
        if (i % linksPerOrbel == 0) {
            orbel = std::make_shared<Orbel>();
            orbel->setTitle(QStringLiteral("Orbel %1").arg(i / linksPerOrbel + 1));
            profile->orbels()->append(orbel);
        }
        auto link = std::make_shared<Link>();
        link->setTitle(QStringLiteral("Site number %1").arg(i + 1));
        link->setUrl(QStringLiteral("http://site%1.example.com/start?page=home").arg(i + 1));
        link->setIconFilename(QStringLiteral("icon_%1.png").arg(i + 1));
        link->setIcon(icons.at(i % distinctIcons));
        orbel->links()->append(link);
    }
    return profile;
}

// Time per link as a counter: seconds per link, shown by the benchmark's own units.
void reportPerLink(benchmark::State& state, int linkCount)
{
    state.SetComplexityN(linkCount);
    state.counters[std::string("per_link")] = benchmark::Counter(
        linkCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SaveProfile(benchmark::State& state)
{
    const int linkCount = static_cast<int>(state.range(0));
    const std::shared_ptr<OrbelProfile> profile = makeProfile(linkCount);
    QTemporaryDir base;
    for (auto _ : state) {
        if (!profile->saveToBaseFolder(base.path(), QStringLiteral("page.rizava"))) {
            state.SkipWithError("save failed");
            break;
        }
    }
    reportPerLink(state, linkCount);
}

void BM_OpenProfile(benchmark::State& state)
{
    const int linkCount = static_cast<int>(state.range(0));
    QTemporaryDir base;
    if (!makeProfile(linkCount)->saveToBaseFolder(base.path(), QStringLiteral("page.rizava"))) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        const auto profile = OrbelProfile::fromPageFolder(base.path(), QStringLiteral("page.rizava"));
        if (!profile || profile->orbels()->size() != (linkCount + linksPerOrbel - 1) / linksPerOrbel) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(profile.get());
    }
    reportPerLink(state, linkCount);
}

// 240 links is the fullest page the review accepts (12 orbels of 20); 10,000 is far beyond any real one.
BENCHMARK(BM_SaveProfile)
    ->Arg(240)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);
BENCHMARK(BM_OpenProfile)
    ->Arg(240)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Complexity(benchmark::oN);

} // namespace
