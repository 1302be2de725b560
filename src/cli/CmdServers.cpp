// quillow-cli servers: the CDDB server list of setup.ini, the active server marked with "*".
#include <getopt.h>

#include <cstdio>
#include <string>

#include "CddbServerList.h"
#include "CliCommon.h"
#include "Commands.h"
#include "Json.h"

namespace {

const char* ProtocolName(int protocol) {
    return protocol == 1 ? "http" : "cddbp";
}

void PrintJson(const CCddbServerList& list) {
    JsonWriter out;
    out.BeginArray();
    for (size_t i = 0; i < list.Count(); ++i) {
        const CddbServer& s = list.At(i);
        out.BeginObject()
            .Key("index")
            .Value(static_cast<int>(i))
            .Key("active")
            .Value(i == list.ActiveSite)
            .Key("address")
            .Value(s.Address)
            .Key("location")
            .Value(s.Location)
            .Key("path")
            .Value(s.Path)
            .Key("port")
            .Value(s.Port)
            .Key("protocol")
            .Value(ProtocolName(s.Protocol))
            .EndObject();
    }
    out.EndArray();
    std::printf("%s\n", out.Text().c_str());
}

void PrintText(const CCddbServerList& list) {
    for (size_t i = 0; i < list.Count(); ++i) {
        const CddbServer& s = list.At(i);
        // HTTP goes to port 80 (or the proxy); the stored port serves CDDBP only.
        const std::string where =
            s.Protocol == 1 ? s.Address + s.Path : s.Address + ":" + std::to_string(s.Port);
        std::printf("%c %zu  %-5s  %s  %s\n", i == list.ActiveSite ? '*' : ' ', i,
                    ProtocolName(s.Protocol), EscapeForTerminal(where).c_str(),
                    EscapeForTerminal(s.Location).c_str());
    }
}

}  // namespace

int CmdServers(int argc, char** argv) {
    bool json = false;
    static const option kOptions[] = {{"json", no_argument, nullptr, 'j'},
                                      {nullptr, 0, nullptr, 0}};
    optind = 1;
    for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
        if (c == 'j')
            json = true;
        else
            return 2;
    }
    if (json)
        PrintJson(CddbServers());
    else
        PrintText(CddbServers());
    return 0;
}
