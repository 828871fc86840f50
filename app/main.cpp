// Program entry of the game.
#include "tovak/CrashDump.h"
#include "tovak/LogChannel.h"

#include <iostream>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    tovak::init_minidump(std::string("-") + tovak::version_text() + "(" + tovak::build_text() + ")");
    tovak::disable_log_classes(7, -2147483647);

    std::cout << "Velmora " << tovak::version_text() << " (build " << tovak::build_text() << ")\n"
              << "Built so far: the core library (errors and reports, logging, files and placement,\n"
              << "crash dumps). The game itself is not built yet.\n";
    return 0;
}
