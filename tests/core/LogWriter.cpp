// Writes N header-and-message pairs to the diagnostic log, for the cross-process lock test.
#include <string>

#include "DebugLog.h"

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string tag = argv[1];
    const int lines = std::stoi(argv[2]);
    const std::string body(2000, tag[0]);
    for (int i = 0; i < lines; ++i) {
        DebugPrintf("!!%s %d ", tag.c_str(), i);
        DebugPrintf("%s", body.c_str());
    }
    return 0;
}
