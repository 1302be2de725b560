#include "CddbLookup.h"

#include "Cddb.h"
#include "DiscLookup.h"

bool ReadLocalCddb(DiscInfo& disc) {
    CCddb cddb(disc);
    return cddb.ReadLocal() == 1;
}

int QueryRemoteCddb(DiscInfo& disc) {
    CCddb cddb(disc);
    return cddb.QueryRemote();
}

void InstallCddbLookupHooks() {
    LookupHooks().readLocal = ReadLocalCddb;
    LookupHooks().queryRemote = QueryRemoteCddb;
}
