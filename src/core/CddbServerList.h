// The remote CDDB servers the person can choose from and the index of the one in use. Stored in
// setup.ini, section "CDDB Servers", loaded and saved with the other settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IniFile;

struct CddbServer {
    std::string Address;   // host name or address
    std::string Location;  // free description shown in the list
    std::string Path;      // CGI path for HTTP; "-" for CDDBP
    int Port = 0;          // TCP port (CDDBP only; HTTP uses 80 or the proxy's port)
    int Protocol = 0;      // 0 CDDBP, 1 HTTP
    int Editable = 0;      // kept, loaded and saved; nothing consults it
};

class CCddbServerList {
public:
    // The public server that carries the former freedb data; it serves CDDBP on 8880.
    static constexpr const char* kDefaultHost = "gnudb.gnudb.org";
    // The most servers the list reads from setup.ini.
    static constexpr int kMaxServers = 100;

    void Clear();
    void SetDefaults();
    void Add(const std::string& address, const std::string& location, const std::string& path,
             int port, int protocol, int editable);
    // Removes server `index` when it exists, then saves the list.
    void Remove(size_t index);
    void Load(const IniFile& ini);
    void Save(IniFile& ini) const;
    // Remove() saves through the settings' file.
    void Remove(size_t index, IniFile& ini);

    // ---- what the CDDB page of the settings sheet does ----
    // Appends a server: HTTP when `port` is 80, CDDBP for any other port; Editable 0.
    void AddServer(const std::string& address, const std::string& location, const std::string& path,
                   int port);
    // Replaces address, location, path and port of server `index`; its protocol and Editable
    // stay, and it becomes the active server. False when there is no such server.
    bool EditServer(size_t index, const std::string& address, const std::string& location,
                    const std::string& path, int port);
    // Removes server `index` (saving the list) and makes server 0 active. Refused (false) while
    // fewer than two servers exist, so the list never becomes empty.
    bool DeleteServer(size_t index);
    // The two default servers, the first one active.
    void RestoreDefaults();
    // OK on the page: server `index` becomes the active one. False when there is no such server.
    bool SelectActive(size_t index);

    size_t Count() const { return servers_.size(); }
    const CddbServer& At(size_t index) const { return servers_.at(index); }
    CddbServer& At(size_t index) { return servers_.at(index); }
    const std::vector<CddbServer>& Servers() const { return servers_; }

    uint16_t ActiveSite = 0;
    // The server at ActiveSite (the first one when ActiveSite is out of range).
    const CddbServer& Active() const;
    std::string GetActiveAddress() const { return Active().Address; }
    std::string GetActivePath() const { return Active().Path; }
    std::string GetAddress(size_t index) const { return At(index).Address; }
    std::string GetLocation(size_t index) const { return At(index).Location; }
    std::string GetPath(size_t index) const { return At(index).Path; }

private:
    std::vector<CddbServer> servers_;
};

// The process-wide list; it holds the two default servers before any settings are read.
CCddbServerList& CddbServers();
