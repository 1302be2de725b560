// The data files of a cue sheet with at most a few of them open at once: a sheet with a FILE
// line per track must not hold 99 decoders and descriptors. Each file is opened once to learn
// its length; later it is opened again when it is read after the pool has closed it, the least
// recently read first.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <list>
#include <memory>
#include <string>

#include "DiscProblem.h"
#include "ImageSource.h"

class PooledDataFile;

// The files of one image that are open now, the most recently read first.
class DataFilePool {
public:
    static constexpr size_t kDefaultOpenFiles = 4;

    explicit DataFilePool(size_t maxOpen = kDefaultOpenFiles) : maxOpen_(maxOpen) {}
    DataFilePool(const DataFilePool&) = delete;
    DataFilePool& operator=(const DataFilePool&) = delete;

private:
    friend class PooledDataFile;

    // `file` has just been read: it goes first, and the least recently read beyond the cap are
    // closed.
    void Touch(PooledDataFile* file);
    // `file` is closed or gone: no longer counted.
    void Forget(PooledDataFile* file);

    size_t maxOpen_;
    std::list<PooledDataFile*> open_;
};

class PooledDataFile : public ImageDataFile {
public:
    // Opens the data file `path` (see OpenImageDataFile) to learn its length; it stays open in
    // `pool` until the pool closes it. nullptr and *problem when it cannot serve as data.
    static std::unique_ptr<PooledDataFile> Open(const std::string& path,
                                                std::shared_ptr<DataFilePool> pool,
                                                DiscProblem* problem);
    ~PooledDataFile() override;
    PooledDataFile(const PooledDataFile&) = delete;
    PooledDataFile& operator=(const PooledDataFile&) = delete;

    uint64_t Sectors() const override { return sectors_; }
    // -1 when the file, closed by the pool, vanished or changed before this read opened it again.
    long ReadSectors(uint64_t sector, long count, uint8_t* buffer) override;

    bool IsOpen() const { return data_ != nullptr; }

private:
    friend class DataFilePool;

    // What tells the file at a path from another one put there since.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Identity& other) const;
    };
    // The identity of the file at `path` now; false when there is none.
    static bool IdentityOf(const std::string& path, Identity* identity);

    PooledDataFile(std::string path, std::shared_ptr<DataFilePool> pool)
        : path_(std::move(path)), pool_(std::move(pool)) {}
    // Opens the file again when the pool has closed it; false when it is no longer the file
    // first opened.
    bool Reopen();
    void Close() { data_.reset(); }

    std::string path_;
    std::shared_ptr<DataFilePool> pool_;
    std::unique_ptr<ImageDataFile> data_;  // null while closed
    Identity identity_;
    uint64_t sectors_ = 0;
};
