// Time to a finished link icon (found, fetched and polished) from web sites on loopback addresses.
// Arguments: the kind of site, then the milliseconds the site takes to answer each request (404s too).
// Kinds: 0, a site whose favicon is already large (the finder stops at the favicon); 1, a site that offers
// only a small favicon and a page that declares nothing (the page and the root touch icon are asked for
// together with the favicon); 2, a site that needs its page and its web app manifest for a 512 px icon.
// Delays: 0 ms, where every extra request is pure CPU on this machine, and 20 ms, a typical round trip
// across a network, where requests asked for side by side overlap in their waiting as they do for users.
// The comparison that must stay within 10 %, each pair at the same arguments: the favicon alone (all an
// address got before), BM_FaviconAlone, against the finder, BM_FinishedIcon, for
//   /0/0 and /0/20 (big favicon) and /1/0 and /1/20 (small favicon only).
// BM_FinishedIconByTool runs rizava-tool favicon at 0 ms (what a user waits for, process start-up
// included). Times are wall-clock times: the waiting is the cost, and the tool works in another process.
//   bench/site-icon.sh --benchmark_repetitions=5
#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "imaging/ImageOps.h"
#include "web/SiteIconFinder.h"
#include "web/UrlInfo.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

enum SiteKind
{
    LargeFavicon,
    SmallFaviconOnly,
    PageAndManifest,
};

// A site of kind that answers each request after latencyMs.
std::unique_ptr<LoopbackHttpServer> makeSite(int kind, int latencyMs)
{
    auto site = std::make_unique<LoopbackHttpServer>();
    if (!site->listenOnWebPort())
        return nullptr;
    site->setLatency(std::chrono::milliseconds(latencyMs));
    using WebIconFixtures::ico;
    using WebIconFixtures::png;
    switch (kind) {
    case LargeFavicon:
        site->serve("/favicon.ico", CannedResponse::content(ico({16, 32, 96}, {Qt::red, Qt::green, Qt::blue}),
                                                            "image/x-icon"));
        break;
    case SmallFaviconOnly:
        site->serve("/favicon.ico",
                    CannedResponse::content(ico({16, 32}, {Qt::red, Qt::green}), "image/x-icon"));
        site->serve("/", CannedResponse::content("<html><head><title>Home</title></head><body></body></html>",
                                                 "text/html"));
        break;
    default:
        site->serve("/", CannedResponse::content("<html><head><link rel=manifest href=/app.webmanifest>"
                                                 "</head><body></body></html>",
                                                 "text/html"));
        site->serve("/app.webmanifest",
                    CannedResponse::content(R"({"icons": [{"src": "/192.png", "sizes": "192x192"},
                                                          {"src": "/512.png", "sizes": "512x512",
                                                           "purpose": "maskable"}]})",
                                            "application/manifest+json"));
        site->serve("/192.png", CannedResponse::content(png({192, 192}, Qt::blue), "image/png"));
        site->serve("/512.png", CannedResponse::content(png({512, 512}, Qt::green), "image/png"));
        break;
    }
    return site;
}

void BM_FinishedIcon(benchmark::State& state)
{
    const auto site = makeSite(int(state.range(0)), int(state.range(1)));
    if (!site) {
        state.SkipWithError("cannot listen on port 80 of a loopback address");
        return;
    }
    const QUrl address = site->url(QStringLiteral("/"));
    for (auto _ : state) {
        IconFetcher fetcher;
        const QImage icon = ImageOps::polishLinkIcon(SiteIconFinder(fetcher).find(address).image);
        if (icon.isNull())
            state.SkipWithError("no icon");
        benchmark::DoNotOptimize(icon.constBits());
    }
}

// The favicon alone, polished: all a dropped address got before the page and its manifest were read.
void BM_FaviconAlone(benchmark::State& state)
{
    const auto site = makeSite(int(state.range(0)), int(state.range(1)));
    if (!site) {
        state.SkipWithError("cannot listen on port 80 of a loopback address");
        return;
    }
    const QUrl address = site->url(QStringLiteral("/"));
    for (auto _ : state) {
        IconFetcher fetcher;
        const QImage icon = ImageOps::polishLinkIcon(UrlInfo::bestIcon(address, fetcher));
        benchmark::DoNotOptimize(icon.constBits());
    }
}

void BM_FinishedIconByTool(benchmark::State& state)
{
    const auto site = makeSite(int(state.range(0)), int(state.range(1)));
    QTemporaryDir out;
    if (!site || !out.isValid()) {
        state.SkipWithError("cannot listen on port 80 of a loopback address");
        return;
    }
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/rizava-tool");
    const QStringList args = {QStringLiteral("favicon"), site->url(QStringLiteral("/")).toString(),
                              out.filePath(QStringLiteral("icon.png"))};
    for (auto _ : state) {
        QProcess process;
        process.start(tool, args);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            state.SkipWithError("rizava-tool favicon failed");
    }
}

// Arguments: the kind of site, and the milliseconds it takes to answer each request.
BENCHMARK(BM_FaviconAlone)
    ->ArgsProduct({{LargeFavicon, SmallFaviconOnly}, {0, 20}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedIcon)
    ->ArgsProduct({{LargeFavicon, SmallFaviconOnly, PageAndManifest}, {0, 20}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedIconByTool)
    ->ArgsProduct({{LargeFavicon, SmallFaviconOnly, PageAndManifest}, {0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
