// The commands of quillow-cli. Each takes the arguments after its name (argv[0] is the command
// name) and returns the process exit status.
#pragma once

struct CliCommand {
    const char* name;
    const char* usage;    // options, shown after "quillow-cli NAME"
    const char* summary;  // one line
    int (*run)(int argc, char** argv);
};

int CmdDrives(int argc, char** argv);
int CmdToc(int argc, char** argv);
int CmdLookup(int argc, char** argv);
int CmdPlaylist(int argc, char** argv);
int CmdPlay(int argc, char** argv);
int CmdEncoders(int argc, char** argv);
int CmdRip(int argc, char** argv);
int CmdServers(int argc, char** argv);
int CmdVerifyLog(int argc, char** argv);
int CmdVerify(int argc, char** argv);
