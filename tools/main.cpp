#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr const char* usage = "usage: rizava-tool COMMAND ARGS...\n";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::fputs(usage, stderr);
    return 2;
}
