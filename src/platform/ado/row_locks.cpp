#include "platform/ado/row_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/ado/failures.h"
#include "platform/ado/jet_text.h"
#include "platform/ado/presence.h"
#include "platform/desktop/own_file.h"

namespace ado::detail {

// A table's rows lie side by side in its own stretch of the file (the name's hash picks the
// stretch, the row id the byte), so the rows one transaction keeps, mostly neighbours, merge into
// few ranges in the kernel's lock list; every lock taken walks that list.
std::uint64_t rowLockStretch(const QString& table) {
  std::uint64_t h = 0xCBF29CE484222325ULL;  // FNV-1a of the name as Jet compares it
  for (const char c : jet::nameKey(table).toUtf8()) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  return (h ^ (h >> 30) ^ (h >> 60)) & ((1ULL << 30) - 1);
}

std::uint64_t rowLockKey(const QString& table, std::int64_t rowid) { return rowLockKey(rowLockStretch(table), rowid); }

namespace {
// Every connection's locks of this program, to tell its own holds apart from other programs'. The
// list outlives the program's statics, as the connections it names may.
std::vector<const RowLocks*>& everyRowLocks() {
  static auto* list = new std::vector<const RowLocks*>;
  return *list;
}
}  // namespace

RowLocks::RowLocks(QString lockFile) : path_(std::move(lockFile)) { everyRowLocks().push_back(this); }

RowLocks::~RowLocks() {
  auto& list = everyRowLocks();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (fd_ >= 0) ::close(fd_);  // the kernel drops every lock of this descriptor
}

bool RowLocks::heldByAnotherConnectionHere(std::uint64_t key) const {
  for (const RowLocks* other : everyRowLocks())
    if (other != this && other->path_ == path_ && other->held(key)) return true;
  return false;
}

RowLocks::Outcome RowLocks::tryLock(std::uint64_t key) {
  if (fd_ < 0) {  // tried again at every lock, so a mended file serves at once
    // Every copy of the program, whoever runs it, must be able to lock rows in it; a name that
    // holds anything but the programs' own lock file is never used.
    ownfile::LockOpen outcome = ownfile::LockOpen::Opened;
    fd_ = ownfile::openLockFile(path_, &outcome);
    if (outcome == ownfile::LockOpen::Foreign) refuseLockFile(path_);
    if (fd_ < 0) openError_ = errno;
  }
  // Without the lock file no row can be locked against the other copies: the edit is refused, as
  // an error of its own.
  if (fd_ < 0) return Outcome::Unusable;
  struct flock fl{};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(key);
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return Outcome::Taken;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return Outcome::HeldElsewhere;
    openError_ = errno;  // a file system without such locks, no memory for one more
    return Outcome::Unusable;
  }
}

void RowLocks::unlock(std::uint64_t key, std::uint64_t length) {
  if (fd_ < 0) return;
  struct flock fl{};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(key);
  fl.l_len = static_cast<off_t>(length);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
  }
}

void RowLocks::acquire(std::uint64_t key) {
  const auto [it, added] = held_.try_emplace(key);
  if (!added) {
    ++it->second.edits;
    return;
  }
  Outcome outcome = Outcome::Unusable;
  try {
    outcome = tryLock(key);
  } catch (...) {
    held_.erase(it);
    throw;
  }
  if (outcome != Outcome::Taken) {
    held_.erase(it);
    if (outcome == Outcome::Unusable) failLockFileUnusable(path_, openError_);
    if (heldByAnotherConnectionHere(key)) failRowLockedHere();
    failLocked();
  }
  it->second = Hold{1, false};
}

void RowLocks::release(std::uint64_t key, bool keepForTransaction) {
  auto it = held_.find(key);
  if (it == held_.end()) return;
  if (it->second.edits > 0) --it->second.edits;
  if (keepForTransaction) it->second.kept = true;
  if (it->second.edits == 0 && !it->second.kept) {
    unlock(key);
    held_.erase(it);
  }
}

void RowLocks::transactionEnded() {
  std::vector<std::uint64_t> freed;
  for (auto it = held_.begin(); it != held_.end();) {
    it->second.kept = false;
    if (it->second.edits == 0) {
      freed.push_back(it->first);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  // Freed in order, a run of neighbours at a time: one call for each range the kernel holds.
  std::sort(freed.begin(), freed.end());
  for (size_t i = 0; i < freed.size();) {
    size_t j = i + 1;
    while (j < freed.size() && freed[j] == freed[j - 1] + 1) ++j;
    unlock(freed[i], freed[j - 1] - freed[i] + 1);
    i = j;
  }
}

}  // namespace ado::detail
