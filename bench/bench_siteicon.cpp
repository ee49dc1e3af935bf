// Time to a finished link icon (found, fetched and polished) from web sites on loopback addresses:
// - a site whose favicon is already large, where the work is exactly a single favicon fetch;
// - a site that offers only a small favicon, where the page and the root touch icon are asked for too;
// - a site that needs its page and its web app manifest for a 512 px maskable icon.
// Each is measured in this process and as a run of rizava-tool favicon (what a user waits for, process
// start-up included), and against the favicon alone, which is all such an address got before.
// The comparison that must stay within 10 %: the same favicon-only site (argument 1, the small favicon
// and a page that declares nothing) by the old path, BM_FaviconAlone/1, and by the finder,
// BM_FinishedIcon/1. Times are wall-clock times: the waiting is the cost, and the tool's work happens in
// another process.
//   build/bench/bench_siteicon
#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "extensions/SiteIconFinder.h"
#include "extensions/UrlInfo.h"
#include "imaging/ImageOps.h"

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

std::unique_ptr<LoopbackHttpServer> makeSite(int kind)
{
    auto site = std::make_unique<LoopbackHttpServer>();
    if (!site->listenOnWebPort())
        return nullptr;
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
    const auto site = makeSite(int(state.range(0)));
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
    const auto site = makeSite(int(state.range(0)));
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
    const auto site = makeSite(int(state.range(0)));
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

// Arguments: the kind of site.
BENCHMARK(BM_FaviconAlone)
    ->Arg(LargeFavicon)
    ->Arg(SmallFaviconOnly)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedIcon)
    ->Arg(LargeFavicon)
    ->Arg(SmallFaviconOnly)
    ->Arg(PageAndManifest)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishedIconByTool)
    ->Arg(LargeFavicon)
    ->Arg(SmallFaviconOnly)
    ->Arg(PageAndManifest)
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
