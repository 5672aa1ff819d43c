// The client's entry point: reads the command line and starts the engine on the bundle.

#include <cstdio>
#include <string>

#include "ClientLauncher.h"
#include "ClientOptions.h"

int main(int argc, char** argv)
{
    ClientOptions options;
    std::string error;
    if (!ClientOptions::parse(argc, argv, &options, &error))
    {
        fprintf(stderr, "client: %s (client --help shows the options)\n", error.c_str());
        return ClientLauncher::kExitUsage;
    }
    if (options.help)
    {
        fputs(ClientOptions::usage(), stdout);
        return ClientLauncher::kExitOk;
    }
    return ClientLauncher::runCatchingExceptions([&options] { return ClientLauncher(options).run(); });
}
