// libFuzzer target for the CDDB code that reads outside input. The first byte chooses what the
// rest is fed to:
//   0  ParseEntry (entry text from the local store or a server)
//   1  CheckFrameOffsets (an entry file read from its start)
//   2  a whole CDDBP exchange: a loopback server sends the bytes as its replies
//   3  a whole HTTP exchange through a proxy: the same, for every connection
// The exchange's chooser takes the first match, so the read after a match list runs too.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "Cddb.h"
#include "CddbServerList.h"
#include "DiscInfo.h"
#include "SettingStore.h"
#include "UserNotifier.h"

namespace {

class FirstMatchNotifier : public UserNotifier {
public:
    void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    int ChooseRow(const std::string&, const std::vector<std::string>&,
                  const std::vector<std::vector<std::string>>& rows) override {
        return rows.empty() ? -1 : 0;
    }
};

DiscInfo FuzzDisc() {
    DiscInfo disc;
    const uint32_t starts[] = {0, 15000, 30000, 45000};
    disc.trackCount = 3;
    for (int i = 0; i <= 3; ++i) {
        disc.entries[i].trackNumber = i < 3 ? static_cast<uint8_t>(i + 1) : kLeadOutTrackNumber;
        disc.entries[i].startSector = starts[i];
    }
    disc.discId = disc.ComputeDiscId();
    disc.SetDefaults();
    return disc;
}

// A listening socket on 127.0.0.1 that answers every connection with `reply`, then reads
// until the client closes, until `stop` becomes readable.
class ReplayServer {
public:
    ReplayServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 4) != 0)
            ::abort();
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ReplayServer() { ::close(fd_); }

    uint16_t Port() const { return port_; }

    void Serve(const std::string& reply, int stopFd) {
        for (;;) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0)
                return;
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n =
                    ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(client, SHUT_WR);
            char sink[4096];
            while (::recv(client, sink, sizeof sink, 0) > 0) {
            }
            ::close(client);
        }
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

ReplayServer& Server() {
    static ReplayServer server;
    return server;
}

void RunExchange(const std::string& reply, bool http) {
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0)
        ::abort();
    std::thread server([&] { Server().Serve(reply, stop[0]); });
    CddbServers().Clear();
    if (http) {
        CddbServers().Add("cddb.example.invalid", "", "/~cddb/cddb.cgi", 80, 1, 0);
        Settings().useProxy = 1;
        Settings().proxyAddress = "127.0.0.1";
        Settings().proxyPort = Server().Port();
    } else {
        CddbServers().Add("127.0.0.1", "", "-", Server().Port(), 0, 0);
        Settings().useProxy = 0;
    }
    DiscInfo disc = FuzzDisc();
    {
        CCddb cddb(disc);
        cddb.QueryRemote();
    }
    [[maybe_unused]] ssize_t n = ::write(stop[1], "x", 1);
    server.join();
    ::close(stop[0]);
    ::close(stop[1]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string home = [] {
        std::string dir = "/tmp/quillow-cddb-fuzz-XXXXXX";
        if (!::mkdtemp(dir.data()))
            ::abort();
        return dir;
    }();
    ::setenv("QUILLOW_HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    Settings().Reset(home, home, home + "/out/");
    Settings().cddbPath = home + "/LocalCDDB/";
    Settings().localCddbType = 1;  // one file per disc: the store stays small
    Settings().timeOut = 1;
    Settings().emailAddress = "fuzz@example.org";
    static FirstMatchNotifier notifier;
    SetNotifier(&notifier);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            DiscInfo disc = FuzzDisc();
            CCddb(disc).ParseEntry(rest);
            break;
        }
        case 1: {
            DiscInfo disc = FuzzDisc();
            std::FILE* file = ::fmemopen(const_cast<char*>(rest.data()), rest.size(), "rb");
            if (file) {
                CCddb(disc).CheckFrameOffsets(file);
                std::fclose(file);
            }
            break;
        }
        case 2:
            RunExchange(rest, false);
            break;
        case 3:
            RunExchange(rest, true);
            break;
    }
    return 0;
}
