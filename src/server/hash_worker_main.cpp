// tazmerin-hash-worker: computes password hashes for tazmerin-server, which starts one per
// hashing thread and hands it its jobs on a socket as the standard input (hash_workers.h).
// Single-threaded; keeps libsodium's work area between jobs (kept_work_area.h).
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "server/accounts/hash_worker_loop.h"
#include "server/accounts/kept_work_area.h"

namespace {

bool InputIsAPacketSocket()
{
    int type = 0;
    socklen_t size = sizeof type;
    return getsockopt(STDIN_FILENO, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_SEQPACKET;
}

} // namespace

int main(int argc, char**)
{
    if (argc != 1 || !InputIsAPacketSocket()) {
        std::fputs("tazmerin-hash-worker: computes password hashes for tazmerin-server, which starts it; it takes "
                   "no arguments and is not run by hand\n",
                   stderr);
        return 2;
    }
    namespace Kept = Tazmerin::Server::KeptWorkArea;
    return Tazmerin::Server::RunHashWorker(STDIN_FILENO, {.Begin = Kept::Begin, .End = Kept::End});
}
