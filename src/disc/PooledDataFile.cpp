/*
 * Keeps many data files usable with few of them open. Opening a file records its identity and
 * sector count and enters it in the shared pool, whose list runs from most to least recently read.
 * Each read reopens the file if the pool has closed it, then moves it to the front, which may
 * close others at the back. A file leaves the list when it is closed there or destroyed, so the
 * raw pointers in it stay valid.
 */
#include "PooledDataFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "ImageDataFiles.h"

void DataFilePool::Touch(PooledDataFile* file) {
    const auto at = std::find(open_.begin(), open_.end(), file);
    if (at != open_.end())
        open_.splice(open_.begin(), open_, at);
    else
        open_.push_front(file);
    // The lower bound of 1 keeps the file just moved to the front from being closed, even with a
    // cap of 0. With a cap of 4, a fifth file closes the one at the back.
    while (open_.size() > std::max<size_t>(maxOpen_, 1)) {
        open_.back()->Close();
        open_.pop_back();
    }
}

void DataFilePool::Forget(PooledDataFile* file) {
    open_.remove(file);
}

bool PooledDataFile::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

bool PooledDataFile::IdentityOf(const std::string& path, Identity* identity) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    *identity = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    return true;
}

std::unique_ptr<PooledDataFile> PooledDataFile::Open(const std::string& path,
                                                     std::shared_ptr<DataFilePool> pool,
                                                     DiscProblem* problem) {
    std::unique_ptr<PooledDataFile> file(new PooledDataFile(path, std::move(pool)));
    file->data_ = OpenImageDataFile(path, problem);
    if (file->data_ == nullptr)
        return nullptr;
    if (!IdentityOf(path, &file->identity_)) {
        *problem = Problem(DiscProblemKind::kDataFileUnreadable, path, errno);
        return nullptr;
    }
    file->sectors_ = file->data_->Sectors();
    file->pool_->Touch(file.get());
    return file;
}

PooledDataFile::~PooledDataFile() {
    pool_->Forget(this);
}

long PooledDataFile::ReadSectors(uint64_t sector, long count, uint8_t* buffer) {
    if (data_ == nullptr && !Reopen())
        return -1;
    // Comes after the reopening, so for a moment one file more than the cap can be open.
    pool_->Touch(this);
    return data_->ReadSectors(sector, count, buffer);
}

bool PooledDataFile::Reopen() {
    // Sectors from a file replaced in the meantime would not fit the layout worked out from the
    // first one, so any difference in identity fails the read.
    Identity now;
    if (!IdentityOf(path_, &now) || !(now == identity_))
        return false;
    DiscProblem problem;
    std::unique_ptr<ImageDataFile> data = OpenImageDataFile(path_, &problem);
    if (data == nullptr || data->Sectors() != sectors_)
        return false;
    data_ = std::move(data);
    return true;
}
