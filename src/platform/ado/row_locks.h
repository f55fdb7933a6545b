#pragma once
// Inside the layer: the row locks of one Connection, shared with every other copy of the program
// through byte-range locks (Linux open-file-description locks) in a lock file beside the database
// ("Dados.ldb" beside "Dados.Mdb"): one byte per (table, row), a table's rows side by side. The kernel
// drops them when the descriptor closes, so a copy that ends, or is killed, frees its rows.
// Two Connections conflict even inside one program, as Jet's do; such a conflict is told apart from
// another program's hold, since waiting for it would wait for ever. The file is made readable and
// writable by all; one that cannot be opened or written is an error of its own (3050), never taken
// for another program's hold, and a name that holds anything but the programs' own lock file (a
// link, a folder, another file's second name) is refused with 75.
#include <QString>
#include <cstdint>
#include <unordered_map>

namespace ado::detail {

// The byte that stands for a row; the same in every process.
std::uint64_t rowLockKey(const QString& table, std::int64_t rowid);
// The same byte from the table's stretch (rowLockStretch of its name), which a recordset works out
// once rather than for every row it locks.
std::uint64_t rowLockStretch(const QString& table);
inline std::uint64_t rowLockKey(std::uint64_t stretch, std::int64_t rowid) {
  return (stretch << 32 | (static_cast<std::uint64_t>(rowid) & 0xFFFFFFFFULL)) + 1;
}

class RowLocks {
 public:
  explicit RowLocks(QString lockFile);
  ~RowLocks();
  RowLocks(const RowLocks&) = delete;
  RowLocks& operator=(const RowLocks&) = delete;

  // Takes the row for one edit (or joins this connection's own hold on it); raises 0x80004005
  // with a "locked" description when another program holds it, 3218 when another connection of
  // this program does, 3050 when the lock file cannot serve.
  void acquire(std::uint64_t key);
  // Ends one edit of the row; a row taken inside a transaction stays locked until it ends.
  void release(std::uint64_t key, bool keepForTransaction);
  // The transaction ended: rows kept for it are freed (rows still in editing stay locked).
  void transactionEnded();
  bool held(std::uint64_t key) const { return held_.count(key) != 0; }
  bool holdsAny() const { return !held_.empty(); }

 private:
  enum class Outcome { Taken, HeldElsewhere, Unusable };
  Outcome tryLock(std::uint64_t key);
  bool heldByAnotherConnectionHere(std::uint64_t key) const;
  void unlock(std::uint64_t key, std::uint64_t length = 1);

  QString path_;
  int fd_ = -1;
  int openError_ = 0;  // why the file could not serve, when it could not
  struct Hold {
    int edits = 0;
    bool kept = false;
  };
  std::unordered_map<std::uint64_t, Hold> held_;
};

}  // namespace ado::detail
