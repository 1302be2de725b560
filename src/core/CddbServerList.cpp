/*
 * Keeps the list of CDDB servers with the index of the active one, and moves both to and from
 * numbered keys in an ini section. Loading replaces the whole list and falls back to two built-in
 * servers when none are stored. Most edits change memory alone and last only once Save() runs;
 * removing a server is the exception and saves at once. Positions serve as identities, so erasing
 * an entry shifts the index of those after it.
 */
#include "CddbServerList.h"

#include <algorithm>

#include "IniFile.h"
#include "SettingStore.h"

namespace {
constexpr const char* kSection = "CDDB Servers";

// Numbering starts at 0: Key("Port", 0) is "Port0".
std::string Key(const char* name, size_t index) {
    return name + std::to_string(index);
}
}  // namespace

void CCddbServerList::Clear() {
    servers_.clear();
    ActiveSite = 0;
}

// Appends without clearing, so it must be called on an empty list or the defaults appear twice.
// Both entries use one host: HTTP on port 80 with a CGI path, and CDDBP on 8880 with "-" for the
// path.
void CCddbServerList::SetDefaults() {
    Add(kDefaultHost, "freedb server", "/~cddb/cddb.cgi", 80, 1, 0);
    Add(kDefaultHost, "freedb server", "-", 8880, 0, 0);
}

void CCddbServerList::Add(const std::string& address, const std::string& location,
                          const std::string& path, int port, int protocol, int editable) {
    servers_.push_back({address, location, path, port, protocol, editable});
}

void CCddbServerList::Remove(size_t index) {
    Remove(index, Settings().Ini());
}

void CCddbServerList::Remove(size_t index, IniFile& ini) {
    if (index >= servers_.size())
        return;
    servers_.erase(servers_.begin() + static_cast<long>(index));
    // Stays in scope until the function returns, so all the writes made by Save() happen during
    // its lifetime.
    IniBatch batch(ini);
    Save(ini);
}

void CCddbServerList::Load(const IniFile& ini) {
    Clear();
    // A hand-edited count cannot make start-up read (and the next save write) a huge list.
    const int count = std::min(ini.ReadInt(kSection, "Sites Number", 0), kMaxServers);
    // Read here but checked after the list is filled, because the valid range depends on how many
    // servers were loaded.
    const int active = ini.ReadInt(kSection, "ActiveSite", 0);
    // A missing key reads as 0, so a first run, a zero and a negative count all end with the
    // defaults.
    if (count < 1) {
        SetDefaults();
    } else {
        for (int i = 0; i < count; ++i) {
            const size_t n = static_cast<size_t>(i);
            const int editable = ini.ReadInt(kSection, Key("Editable", n), 0);
            const int protocol = ini.ReadInt(kSection, Key("Protocol", n), 0);
            const int port = ini.ReadInt(kSection, Key("Port", n), 0);
            const std::string path = ini.ReadString(kSection, Key("Path", n), "");
            const std::string location = ini.ReadString(kSection, Key("Location", n), "");
            const std::string address = ini.ReadString(kSection, Key("Address", n), "");
            Add(address, location, path, port, protocol, editable);
        }
    }
    // An index past the list (a hand-edited file) falls back to the first server.
    ActiveSite = (active >= 0 && static_cast<size_t>(active) < servers_.size())
                     ? static_cast<uint16_t>(active)
                     : 0;
}

// Writes entries 0 to size-1 and does not touch higher-numbered keys. After going from three
// servers to two, the old "Address2" is not rewritten, and Load() ignores it because it stops at
// "Sites Number".
void CCddbServerList::Save(IniFile& ini) const {
    ini.WriteInt(kSection, "Sites Number", static_cast<int>(servers_.size()));
    ini.WriteInt(kSection, "ActiveSite", ActiveSite);
    for (size_t i = 0; i < servers_.size(); ++i) {
        const CddbServer& s = servers_[i];
        ini.WriteString(kSection, Key("Address", i), s.Address);
        ini.WriteString(kSection, Key("Location", i), s.Location);
        ini.WriteString(kSection, Key("Path", i), s.Path);
        ini.WriteInt(kSection, Key("Port", i), s.Port);
        ini.WriteInt(kSection, Key("Protocol", i), s.Protocol);
        ini.WriteInt(kSection, Key("Editable", i), s.Editable);
    }
}

void CCddbServerList::AddServer(const std::string& address, const std::string& location,
                                const std::string& path, int port) {
    Add(address, location, path, port, port == 80 ? 1 : 0, 0);
}

bool CCddbServerList::EditServer(size_t index, const std::string& address,
                                 const std::string& location, const std::string& path, int port) {
    if (index >= servers_.size())
        return false;
    CddbServer& s = servers_[index];
    s.Address = address;
    s.Location = location;
    s.Path = path;
    s.Port = port;
    // Changes memory only; unlike DeleteServer(), nothing is written to the settings file here.
    ActiveSite = static_cast<uint16_t>(index);
    return true;
}

bool CCddbServerList::DeleteServer(size_t index) {
    if (servers_.size() < 2 || index >= servers_.size())
        return false;
    // Set first, so the list that Remove saves names a server that exists.
    ActiveSite = 0;
    Remove(index);
    return true;
}

void CCddbServerList::RestoreDefaults() {
    // Needed because SetDefaults() appends; it also resets the active index to 0.
    Clear();
    SetDefaults();
}

bool CCddbServerList::SelectActive(size_t index) {
    if (index >= servers_.size())
        return false;
    ActiveSite = static_cast<uint16_t>(index);
    return true;
}

const CddbServer& CCddbServerList::Active() const {
    // Static, so the returned reference stays valid after the call. For an empty list the caller
    // gets blank strings and port 0.
    static const CddbServer none{};
    if (servers_.empty())
        return none;
    // ActiveSite is a public field that can be set to any value, so the range is checked at every
    // use.
    return ActiveSite < servers_.size() ? servers_[ActiveSite] : servers_.front();
}

CCddbServerList& CddbServers() {
    // Built on the first call and shared from then on. Filling it here means Active() has a real
    // server to return even before Load() has run.
    static CCddbServerList list = [] {
        CCddbServerList l;
        l.SetDefaults();
        return l;
    }();
    return list;
}
