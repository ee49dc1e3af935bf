// Time to icons for a page of 240 addresses typed into the link table, each of a web site of its own on a
// loopback address that holds every answer back 20 ms (a round trip across a network), by how many sites
// are asked side by side. Each site offers a favicon already large enough, so each link costs one request;
// the time runs from the first address committed to the last icon on its link.
// The limit the application uses, TypedAddressIcons::defaultSideBySide (16), is among the arguments.
// Binds port 80 of 127.x.y.z addresses, so run it as root:
//   bench/typed-icons.sh --benchmark_repetitions=3
#include "LoopbackHttpServer.h"
#include "WebIconFixtures.h"
#include "app/PageTables.h"
#include "app/TypedAddressIcons.h"
#include "model/OrbelProfile.h"
#include "model/PageDocument.h"
#include "views/EditableTableView.h"
#include "views/IconControlButton.h"
#include "views/LinkListModel.h"
#include "views/LinkTableView.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int addressCount = 240;
constexpr std::chrono::milliseconds latency{20};

// The sites, made once for every run: 240 servers take a while to start.
std::vector<std::unique_ptr<LoopbackHttpServer>>& sites()
{
    static std::vector<std::unique_ptr<LoopbackHttpServer>> all = [] {
        std::vector<std::unique_ptr<LoopbackHttpServer>> made;
        const QByteArray favicon = WebIconFixtures::ico({16, 32, 96}, {Qt::red, Qt::green, Qt::blue});
        for (int n = 0; n < addressCount; ++n) {
            auto site = std::make_unique<LoopbackHttpServer>();
            if (!site->listenOnWebPort())
                return std::vector<std::unique_ptr<LoopbackHttpServer>>();
            site->setLatency(latency);
            site->serve("/favicon.ico", CannedResponse::content(favicon, "image/x-icon"));
            made.push_back(std::move(site));
        }
        return made;
    }();
    return all;
}

void BM_TypedPageIcons(benchmark::State& state)
{
    if (sites().size() != addressCount) {
        state.SkipWithError("cannot listen on port 80 of loopback addresses");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        PageDocument document;
        auto orbel = std::make_shared<Orbel>();
        for (int n = 0; n < addressCount; ++n)
            orbel->links()->append(std::make_shared<Link>());
        document.profile()->orbels()->append(orbel);
        EditableTableView orbelTable;
        LinkTableView linkTable;
        QLabel orbelHint;
        QLabel linkHint;
        IconControlButton iconButton;
        PageTables tables(document, {orbelTable, linkTable, orbelHint, linkHint, iconButton});
        tables.showProfile();
        LinkListModel& links = tables.linkModel();
        TypedAddressIcons icons(document, tables);
        icons.setSideBySide(int(state.range(0)));
        QEventLoop loop;
        QObject::connect(&icons, &TypedAddressIcons::idle, &loop, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
        state.ResumeTiming();

        // As typed: the site's number without a scheme.
        for (int row = 0; row < addressCount; ++row)
            links.setData(links.index(row, LinkListModel::UrlColumn), sites().at(row)->address().toString());
        loop.exec();

        state.PauseTiming();
        int withIcon = 0;
        for (const auto& link : *orbel->links())
            withIcon += link->hasDefaultIcon() ? 0 : 1;
        if (withIcon != addressCount)
            state.SkipWithError("not every link got its icon");
        state.counters["icons"] = withIcon;
        state.ResumeTiming();
    }
}

// Argument: how many sites are asked side by side.
BENCHMARK(BM_TypedPageIcons)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(TypedAddressIcons::defaultSideBySide)
    ->Arg(32)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
