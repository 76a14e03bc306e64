/*
 * Signal setup for command-line runs: SIGINT and SIGTERM set one shared atomic flag that
 * catchInterrupt hands out, SIGXFSZ is ignored, and stderr is tested for a terminal.
 */
#include "Interrupt.h"

#include <csignal>
#include <unistd.h>

namespace ov::platform {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int)
{
    g_interrupted.store(true);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

} // namespace

const std::atomic<bool> &catchInterrupt()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    return g_interrupted;
}

void failOversizeWrites()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace ov::platform
